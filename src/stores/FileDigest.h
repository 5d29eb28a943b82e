#pragma once
// The digest of a file's bytes lives in support, where the working folder knows its files by it.
#include "support/FileDigest.h"
