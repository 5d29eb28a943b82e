#!/usr/bin/python3
"""What a screen reader sees of a program, through the at-spi bus of the session it runs in.

  atspi_client.py ready            exits 0 once the desktop of the at-spi bus answers
  atspi_client.py tree PID         one JSON line for each object of the program with process PID
  atspi_client.py boundaries PID PATH
                                   asks the object at PATH (indexes from the application down,
                                   joined by commas) for its text at, before and after every
                                   offset by every kind of boundary, as readers ask; one JSON
                                   line for each answer, or for the first question it did not
                                   answer
  atspi_client.py listen PID TYPE...
                                   registers for the event types (as "object:text-changed"),
                                   writes "ready", then one JSON line for each event of the
                                   program (of any program for PID 0) until its standard input
                                   closes: the event, and its source's role, name, states, place
                                   among its parent's children, text and value

An object's line: its path (indexes from the application down), role, name, description,
states, extents on the screen, and, when it has text, the text and each character's extents,
the runs of its text attributes as a reader walks them from the first character to the last, and
where the caret is with the line a reader reads there.
"""
import json
import sys
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The bindings call some of the calls below deprecated; their warnings would fill the test's log.
warnings.simplefilter("ignore", DeprecationWarning)

SCREEN = Atspi.CoordType.SCREEN


def rect(r):
    return [r.x, r.y, r.width, r.height]


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def describe(obj, path):
    line = {
        "path": path,
        "role": obj.get_role_name(),
        "name": obj.get_name(),
        "description": obj.get_description(),
        "states": [Atspi.StateType(s).value_nick for s in obj.get_state_set().get_states()],
    }
    try:
        line["extents"] = rect(obj.get_extents(SCREEN))
    except GLib.Error:
        pass
    interfaces = obj.get_interfaces()
    if "Text" in interfaces:
        text = obj
        count = Atspi.Text.get_character_count(text)
        line["text"] = Atspi.Text.get_text(text, 0, count)
        line["chars"] = [rect(Atspi.Text.get_character_extents(text, i, SCREEN)) for i in range(count)]
        if count:
            line["range"] = rect(Atspi.Text.get_range_extents(text, 0, count, SCREEN))
            # The character at the middle of the first one, as a reader asks when it follows the mouse.
            x, y, w, h = line["chars"][0]
            line["offsetAtFirst"] = Atspi.Text.get_offset_at_point(text, x + w // 2, y + h // 2, SCREEN)
            line["runs"] = attribute_runs(text, count)
            # The line at the caret, asked at the last character when the caret is past it.
            line["caret"] = Atspi.Text.get_caret_offset(text)
            at = max(0, min(line["caret"], count - 1))
            caret_line = Atspi.Text.get_text_at_offset(text, at, Atspi.TextBoundaryType.LINE_START)
            line["caretLine"] = [caret_line.content, caret_line.start_offset, caret_line.end_offset]
    if "Action" in interfaces:
        line["actions"] = [obj.get_action_name(i) for i in range(obj.get_n_actions())]
    return line


def attribute_runs(text, count):
    """The [start, end] of each run of like attributes, from the first character on."""
    runs = []
    offset = 0
    while offset < count:
        _, start, end = Atspi.Text.get_attribute_run(text, offset, False)
        runs.append([start, end])
        offset = max(end, offset + 1)
    return runs


BOUNDARIES = ["CHAR", "WORD_START", "WORD_END", "SENTENCE_START", "SENTENCE_END", "LINE_START", "LINE_END"]
QUESTIONS = {"at": Atspi.Text.get_text_at_offset, "before": Atspi.Text.get_text_before_offset,
             "after": Atspi.Text.get_text_after_offset}


def boundaries(pid, path):
    obj = application(pid)
    for index in (int(i) for i in path.split(",") if i != ""):
        if obj is None:
            break
        obj = obj.get_child_at_index(index)
    if obj is None or "Text" not in obj.get_interfaces():
        return 1
    count = Atspi.Text.get_character_count(obj)
    for offset in range(count + 1):
        for boundary in BOUNDARIES:
            for name, question in QUESTIONS.items():
                line = {"question": name, "offset": offset, "boundary": boundary}
                try:
                    answer = question(obj, offset, getattr(Atspi.TextBoundaryType, boundary))
                    line.update(text=answer.content, start=answer.start_offset, end=answer.end_offset)
                except GLib.Error as e:
                    # A program that did not answer may not answer anything any more.
                    line["error"] = e.message
                    print(json.dumps(line))
                    return 0
                print(json.dumps(line))
    return 0


def tree(pid):
    app = application(pid)
    if app is None:
        return 1

    def walk(obj, path):
        print(json.dumps(describe(obj, path)))
        for i in range(obj.get_child_count()):
            child = obj.get_child_at_index(i)
            if child is not None:
                walk(child, path + [i])

    walk(app, [])
    return 0


def listen(pid, types):
    def on_event(event):
        source = event.source
        try:
            if pid and source.get_process_id() != pid:
                return
            any_data = event.any_data
            if isinstance(any_data, Atspi.Accessible):
                any_data = any_data.get_name()
            elif not isinstance(any_data, (str, int, float, bool, type(None))):
                any_data = str(any_data)
            line = {"type": event.type, "role": source.get_role_name(), "name": source.get_name(),
                    "detail1": event.detail1, "detail2": event.detail2, "data": any_data,
                    "states": [Atspi.StateType(s).value_nick for s in source.get_state_set().get_states()]}
            # Where the object stands among its parent's children: a reader drops an event of an
            # object its parent does not list as one of them.
            line["index"] = source.get_index_in_parent()
            parent = source.get_parent()
            if parent is not None and 0 <= line["index"] < parent.get_child_count():
                sibling = parent.get_child_at_index(line["index"])
                if sibling is not None:
                    line["parent"] = parent.get_name()
                    line["atIndex"] = [sibling.get_role_name(), sibling.get_name()]
            interfaces = source.get_interfaces()
            if "Text" in interfaces:
                line["text"] = Atspi.Text.get_text(source, 0, Atspi.Text.get_character_count(source))
            # The number a reader compares with the last one it said, to tell whether to speak.
            if "Value" in interfaces:
                line["value"] = Atspi.Value.get_current_value(source)
        except GLib.Error:
            return
        print(json.dumps(line), flush=True)

    listener = Atspi.EventListener.new(on_event)
    for t in types:
        listener.register(t)
    # Ends when the test closes our standard input.
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP, lambda *a: Atspi.event_quit() or False)
    print("ready", flush=True)
    Atspi.event_main()
    return 0


def main(argv):
    if len(argv) >= 2 and argv[1] == "ready":
        Atspi.get_desktop(0).get_child_count()
        return 0
    if len(argv) == 3 and argv[1] == "tree":
        return tree(int(argv[2]))
    if len(argv) == 4 and argv[1] == "boundaries":
        return boundaries(int(argv[2]), argv[3])
    if len(argv) >= 4 and argv[1] == "listen":
        return listen(int(argv[2]), argv[3:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
