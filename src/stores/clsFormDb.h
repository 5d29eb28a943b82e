#pragma once
// The window-position store: the position, size and state of one window under a name, in a
// window-position file (.QFR) of its own. Each line of the file is scrambled on its own.
#include <cstdint>
#include <string>

namespace orv {

class clsForm;

class clsFormDb {
public:
    // A folder name a caller may set and read back; the store's operations never use it (the
    // file path always comes from the form).
    const std::string& DatabaseLocation() const { return m_sDatabaseLocation; }
    void setDatabaseLocation(const std::string& v) { m_sDatabaseLocation = v; }

    // Gives the form the default geometry, then reads its file onto it. True (-1) when the file
    // exists and begins with the root start, else False (0). A name in the file that would not
    // make a bare file name is a bad value (error 52, reported) and is not taken.
    std::int16_t Find_Form(clsForm& form);
    // Writes the form to its file, replacing the file. Always True (-1). A file that does not lie
    // directly in the working folder (support/WorkingFolder.h) is not written: error 52, reported.
    std::int16_t CreateNewForm(clsForm& form);
    // Deletes the form's file when it exists, only in the working folder (else error 52,
    // reported). Always 0.
    std::int16_t DeleteForm(clsForm& form);

private:
    std::int16_t WriteForm(clsForm& form);

    std::string m_sDatabaseLocation;
};

}  // namespace orv
