#pragma once
// Whole-file reading for the line list: every byte as it is on disk.

#include <cstddef>
#include <string>

namespace tavrolin {

// Reads every byte of the file `name`. Throws EFOpenError "Cannot open file
// NAME" when the file cannot be opened for reading, is a folder, or is held
// open for writing by another process; EInvalidOperation "Text exceeds memo
// capacity" when it holds more than `maxBytes` bytes (nothing is read then).
std::string ReadFileBytes(const std::string& name, std::size_t maxBytes);

}  // namespace tavrolin
