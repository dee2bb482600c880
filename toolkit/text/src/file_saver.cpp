// The save of the list's text, with the files it reads kept readable while
// they are written over.

#include "tavrolin/text/file_saver.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "tavrolin/errors.h"
#include "tavrolin/output_buffer.h"
#include "tavrolin/output_file.h"

namespace tavrolin::toolkit {
namespace {

// A save writes blocks of this size, in memory backed by huge pages.
constexpr std::size_t kWriteBlock = std::size_t{1} << 20;

}  // namespace

void FileSaver::Save(const MemoText& text, const std::string& name,
                     const std::function<void(double done)>& slice) const {
    OutputFile file(name, FifoReader::Refuse);
    // Writing over a file the list reads: a Replace writes a new file and
    // the list keeps reading the old one; written in place, the list reads
    // the copy of the old bytes the writer keeps, never bytes it replaced.
    std::vector<FileSource*> copies;
    const auto dropCopies = [&] {
        for (FileSource* source : copies) source->DropCopy();
    };
    for (const std::shared_ptr<FileSource>& source : text.FileSources()) {
        // A source that reads its copy already (the file was written over
        // before) no longer reads the file: the file's old bytes now are
        // that earlier save, not what was loaded.
        if (source->ReadsCopy() || !file.Writes(source->Fd()) || source->FileSize() == 0) continue;
        if (file.OldBytes() < 0 || !source->ReadCopy(file.OldBytes())) {
            const int error = file.OldBytes() < 0 ? EBUSY : errno;
            dropCopies();
            throw EFCreateError(FormatMessage(messages::kCannotCreate, name), error);
        }
        copies.push_back(source.get());
    }
    text.ForgetRun();
    try {
        // The lines are read (a batch's converted again) while the blocks before are written.
        OutputBuffer out(file, kWriteBlock);
        const std::size_t size = text.Size();
        for (std::size_t at = 0; at < size; at += kSliceBytes) {
            const std::size_t length = std::min(kSliceBytes, size - at);
            text.ForEachRun(at, length, [&](std::string_view run) { out.Append(run); });
            if (slice) slice(static_cast<double>(at + length) / static_cast<double>(size));
        }
        out.Flush();
        // Bytes another program wrote over while they were read are not the list.
        watch_.ThrowIfChanged(std::vector<const FileSource*>(copies.begin(), copies.end()));
        file.Commit();
    } catch (...) {
        dropCopies();
        text.ForgetRun();
        throw;
    }
    // The file now holds the list as saved: the pieces of it go on reading
    // the copy of the bytes they were loaded from.
    for (FileSource* source : copies) source->KeepCopy();
    text.ForgetRun();
}

}  // namespace tavrolin::toolkit
