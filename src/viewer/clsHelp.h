#pragma once
// Help: the program's help pages (HTML in the help folder of the program folder) in a help
// window of the program, opened at the contents, the index or the search page. A missing page
// gives a message and opens nothing.
#include <string>

class QWidget;

namespace orv {

class clsHelp {
public:
    // The help folder of the program folder (gsAppPath).
    static std::string DefaultHelpPath();
    // The message of a missing help page.
    static constexpr const char* kMissingMessage = "The Help file is missing. You may have to reinstall this software.";
    // The entry pages in the help folder.
    static constexpr const char* kContentsPage = "contents.html";
    static constexpr const char* kIndexPage = "index.html";
    static constexpr const char* kSearchPage = "search.html";

    // Each opens the help window (one for the program, brought to the front when already open)
    // at its page of the help folder sHelpPath; `owner` only places the window.
    void Contents(const std::string& sHelpPath, QWidget* owner);
    void index(const std::string& sHelpPath, QWidget* owner);
    void Search(const std::string& sHelpPath, QWidget* owner);

private:
    // True when the page was shown; false when it is missing (the message was shown).
    bool Open(const std::string& sHelpPath, const char* page, bool search, QWidget* owner);
};

}  // namespace orv
