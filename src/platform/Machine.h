#pragma once
// Which machine made what lies in a shared folder. One home may be reached from several machines
// at once (a network home, a home on sshfs), and their process ids and locks do not meet: pid 80
// on one machine says nothing of pid 80 on another, and a lock taken on one may not be seen on the
// other. So whatever the program leaves where another machine may look (a temporary file, a lock,
// a private working folder) names its machine beside its pid, and a program judges by pid only the
// processes of its own machine.
//
// A machine is named by its host name and its boot id: the same host after a restart is named
// anew, and every process of the earlier boot is gone.
#include <string>
#include <string_view>

namespace platform {

// This machine's name for file names: its host name (letters, digits and '-' only, at most 32
// characters; any other character becomes '-') and, after a '_', the first 12 hexadecimal digits
// of its boot id. Asked of the system once a run.
const std::string& ThisMachine();

// What can be said of a process that a name in a shared folder records.
enum class ProcessFate {
    Running,       // a process of this machine that still runs (or cannot be told gone)
    Gone,          // a process of this machine that is gone, or one of an earlier boot of this host
    OtherMachine,  // a process of another machine: nothing can be told of it from here
};
// Judges the process pid recorded with the machine name `machine` (as ThisMachine() gives it).
// A name that does not read as a machine name is another machine's.
ProcessFate FateOf(std::string_view machine, long pid);

// Whether a process of this machine has ended (the system knows no such process). A pid of 0 or
// less is never taken for gone.
bool ProcessGoneHere(long pid);

namespace testing {
// Names this process's machine as given (empty host: the real name again), so that a test can
// play a second machine sharing the same folders.
void setThisMachine(std::string_view host, std::string_view bootId);
}  // namespace testing

}  // namespace platform
