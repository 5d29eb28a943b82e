/*
 * Holds the single definitions of the globals that Globals.h declares; each starts as an empty
 * string.
 */
#include "support/Globals.h"

namespace orv {

std::string gsAppPath;
std::string gsAppDataPath;
std::string gsLanguageCode;
std::string gsTemplateFileName;

}  // namespace orv
