# Run by `cmake --install` (install(SCRIPT) in data/CMakeLists.txt): installs the viewer's menu
# entry with the installed program's full path in Exec and TryExec, so that the entry starts this
# install's viewer whatever PATH holds (with two installs, each its own). The path is known only
# now: `cmake --install build --prefix DIR` chooses the prefix. The install code before this
# script sets ORV_DESKTOP_SOURCE (the entry as written, naming the program without a path),
# ORV_DESKTOP_STAGE (a scratch folder in the build folder), ORV_INSTALL_BINDIR and
# ORV_INSTALL_DATADIR.

function(orv_install_folder dir out)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# A value as a desktop entry file holds a string: backslashes doubled, line breaks and tabs
# written as escapes.
function(orv_desktop_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One argument of an Exec value: an argument holding a blank or a reserved character is put in
# double quotes, and inside them ", `, $ and \ get a backslash; then the value is escaped as a
# string, and a literal % is written %%.
function(orv_exec_argument argument out)
  set(reserved " \t\n\"'\\><~|&;$*?#()`")
  string(LENGTH "${reserved}" count)
  math(EXPR last "${count} - 1")
  set(quote FALSE)
  foreach(i RANGE ${last})
    string(SUBSTRING "${reserved}" ${i} 1 c)
    string(FIND "${argument}" "${c}" at)
    if(NOT at EQUAL -1)
      set(quote TRUE)
    endif()
  endforeach()
  if(quote)
    string(REPLACE "\\" "\\\\" argument "${argument}")
    string(REPLACE "\"" "\\\"" argument "${argument}")
    string(REPLACE "`" "\\`" argument "${argument}")
    string(REPLACE "$" "\\$" argument "${argument}")
    set(argument "\"${argument}\"")
  endif()
  orv_desktop_string("${argument}" argument)
  string(REPLACE "%" "%%" argument "${argument}")
  set(${out} "${argument}" PARENT_SCOPE)
endfunction()

orv_install_folder("${ORV_INSTALL_BINDIR}" bindir)
orv_install_folder("${ORV_INSTALL_DATADIR}" datadir)
set(program "${bindir}/orvane-viewer")
orv_exec_argument("${program}" exec)
orv_desktop_string("${program}" tryExec)

file(READ "${ORV_DESKTOP_SOURCE}" entry)
foreach(key "Exec=orvane-viewer " "TryExec=orvane-viewer\n")
  string(FIND "${entry}" "\n${key}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${ORV_DESKTOP_SOURCE} has no line starting \"${key}\"")
  endif()
endforeach()
string(REPLACE "\nExec=orvane-viewer " "\nExec=${exec} " entry "${entry}")
string(REPLACE "\nTryExec=orvane-viewer\n" "\nTryExec=${tryExec}\n" entry "${entry}")

# A scratch folder of this install's own: installs into other prefixes may run at the same time.
string(RANDOM LENGTH 16 key)
set(staged "${ORV_DESKTOP_STAGE}/${key}/orvane-viewer.desktop")
file(WRITE "${staged}" "${entry}")
# Always copied: an entry installed within the same second for another prefix has the same time
# as this one, which file(INSTALL) would take for "up to date".
set(always "$ENV{CMAKE_INSTALL_ALWAYS}")
set(ENV{CMAKE_INSTALL_ALWAYS} 1)
file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE FILES "${staged}")
set(ENV{CMAKE_INSTALL_ALWAYS} "${always}")
file(REMOVE_RECURSE "${ORV_DESKTOP_STAGE}/${key}")
