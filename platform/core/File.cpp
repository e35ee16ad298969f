/*
 * Opens, locks, reads and writes files through POSIX descriptors and turns system failures into
 * exceptions that name the path. A File owns one descriptor, and the flock taken in its
 * constructor lasts until that descriptor is closed. Reads and writes share one position, so a
 * caller seeks before it appends or rereads. Write returns a short count and stores the reason,
 * WriteAll turns that into a throw, and AppendToFile builds on it to add a record or put the old
 * size back.
 */
#include "platform/core/File.h"

#include "platform/core/Exception.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Atomic because the hook may be swapped while other threads write. Nothing here deletes a hook,
// so it stays with its installer and must outlive the writes that loaded it.
std::atomic<FileWriteHook*> WriteHook{nullptr};

AnsiString Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

AnsiString ErrorText(int error) {
    return std::strerror(error);
}

// How often an open tries again when the path was replaced between its open and its lock.
constexpr int OpenAttempts = 5;

} // namespace

int FileWriteHook::FailureCode() const {
    return ENOSPC;
}

FileWriteHook* SetFileWriteHook(FileWriteHook* hook) {
    return WriteHook.exchange(hook);
}

File::File(const std::filesystem::path& path, FileAccess access, FileShare share,
           FileCreation creation)
    : FilePath(path) {
    // A child program that inherited the descriptor across exec would keep the lock alive after
    // this File closed, hence O_CLOEXEC.
    int flags = O_CLOEXEC;
    switch (access) {
    case FileAccess::Read:
        flags |= O_RDONLY;
        break;
    case FileAccess::Write:
        flags |= O_WRONLY;
        break;
    case FileAccess::ReadWrite:
        flags |= O_RDWR;
        break;
    }
    // Never O_TRUNC here: emptying the file before holding the lock would destroy the content
    // of a file another copy holds exclusively.
    if (creation != FileCreation::OpenExisting)
        flags |= O_CREAT;
    // Refused before the open, because O_CREAT could leave a new empty file behind and emptying
    // needs a writable descriptor.
    if (creation == FileCreation::CreateAlways && access == FileAccess::Read)
        throw EFileError("Cannot create " + Quoted(path) + " without write access.");

    const int lockKind = share == FileShare::None ? LOCK_EX : LOCK_SH;
    for (int attempt = 0; attempt < OpenAttempts; ++attempt) {
        int fd = ::open(path.c_str(), flags, 0666);
        if (fd < 0) {
            int error = errno;
            throw EFileError("Cannot open the file " + Quoted(path) + ": " + ErrorText(error) + ".",
                             error);
        }
        if (::flock(fd, lockKind | LOCK_NB) != 0) {
            int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                throw EFileError("The file " + Quoted(path) +
                                 " is in use by another program. Close it there and try again.");
            throw EFileError("Cannot lock the file " + Quoted(path) + ": " + ErrorText(error) +
                             ".");
        }
        // The lock belongs to the file we opened; if the path was renamed over or removed in
        // the meantime we hold a lock nobody else will look at, so open the path again.
        struct stat opened {};
        struct stat named {};
        // Inode numbers are unique only within a device, so both are compared. A path that no
        // longer exists fails stat and counts as replaced; the next open then fails or creates it,
        // depending on creation.
        if (::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            Handle = fd;
            break;
        }
        ::close(fd);
    }
    if (Handle < 0)
        throw EFileError("The file " + Quoted(path) +
                         " keeps being replaced by another program. Try again later.");
    if (creation == FileCreation::CreateAlways)
        Truncate(0);
}

File::~File() {
    Close();
}

File::File(File&& other) noexcept
    : Handle(other.Handle), FilePath(std::move(other.FilePath)),
      WriteError(std::move(other.WriteError)), WriteErrorCode(other.WriteErrorCode) {
    other.Handle = -1;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        Close();
        Handle = other.Handle;
        FilePath = std::move(other.FilePath);
        WriteError = std::move(other.WriteError);
        WriteErrorCode = other.WriteErrorCode;
        other.Handle = -1;
    }
    return *this;
}

// Handle -1 means closed, so a second call does nothing. Errors of close are not reported; Flush
// is the call that tells whether the data reached the disk.
void File::Close() {
    if (Handle >= 0) {
        ::close(Handle); // closing releases the lock
        Handle = -1;
    }
}

int64_t File::Size() const {
    struct stat info {};
    if (::fstat(Handle, &info) != 0)
        throw EFileError("Cannot read the size of " + Quoted(FilePath) + ".");
    return info.st_size;
}

int64_t File::Position() const {
    off_t position = ::lseek(Handle, 0, SEEK_CUR);
    if (position < 0)
        throw EFileError("Cannot read the position in " + Quoted(FilePath) + ".");
    return position;
}

void File::Seek(int64_t position) {
    if (position < 0 || ::lseek(Handle, position, SEEK_SET) < 0)
        throw EFileError("Cannot move to position " + std::to_string(position) + " in " +
                         Quoted(FilePath) + ".");
}

void File::SeekToEnd() {
    if (::lseek(Handle, 0, SEEK_END) < 0)
        throw EFileError("Cannot move to the end of " + Quoted(FilePath) + ".");
}

// A single read may return fewer bytes than asked or be interrupted by a signal, so the loop goes
// on until the buffer is full or read returns 0 at the end.
size_t File::Read(void* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t got = ::read(Handle, static_cast<char*>(buffer) + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            int error = errno;
            throw EFileError("Cannot read " + Quoted(FilePath) + ": " + ErrorText(error) + ".");
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

AnsiString File::ReadExactly(size_t size) {
    AnsiString bytes(size, '\0');
    if (Read(bytes.data(), size) != size)
        throw EReadError("The file " + Quoted(FilePath) + " ends too early.");
    return bytes;
}

AnsiString File::ReadToEnd() {
    AnsiString bytes;
    char chunk[65536];
    for (;;) {
        size_t got = Read(chunk, sizeof chunk);
        bytes.append(chunk, got);
        // Read fills the chunk except at the end, so a short one is the last. A file of exactly
        // 65536 bytes takes a second round that gets 0.
        if (got < sizeof chunk)
            return bytes;
    }
}

size_t File::Write(const void* data, size_t size) {
    WriteError.clear();
    WriteErrorCode = 0;
    size_t allowed = size;
    FileWriteHook* hook = WriteHook.load();
    if (hook)
        allowed = std::min(size, hook->Allow(FilePath, size));
    size_t done = 0;
    while (done < allowed) {
        ssize_t put = ::write(Handle, static_cast<const char*>(data) + done, allowed - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write that takes nothing without an error is a full disk by another name.
            WriteErrorCode = put < 0 ? errno : ENOSPC;
            WriteError = put < 0 ? ErrorText(WriteErrorCode) : "nothing was written";
            return done;
        }
        done += static_cast<size_t>(put);
    }
    // Only a hook can leave done below size here, as a failed write has already returned, so hook
    // is not null.
    if (done < size) {
        WriteErrorCode = hook->FailureCode();
        WriteError = ErrorText(WriteErrorCode);
    }
    return done;
}

void File::WriteAll(std::string_view bytes) {
    if (Write(bytes.data(), bytes.size()) != bytes.size())
        throw EFileError("Cannot write to " + Quoted(FilePath) + ": " + WriteError + ".",
                         WriteErrorCode);
}

// The file position does not move: after shrinking, Seek first or the next write may leave a gap.
void File::Truncate(int64_t size) {
    if (::ftruncate(Handle, size) != 0) {
        int error = errno;
        throw EFileError(
            "Cannot change the size of " + Quoted(FilePath) + ": " + ErrorText(error) + ".", error);
    }
}

void File::Flush() {
    if (::fdatasync(Handle) != 0) {
        int error = errno;
        throw EFileError(
            "Cannot write " + Quoted(FilePath) + " to the disk: " + ErrorText(error) + ".", error);
    }
}

AnsiString ReadWholeFile(const std::filesystem::path& path, FileShare share) {
    File file(path, FileAccess::Read, share, FileCreation::OpenExisting);
    return file.ReadToEnd();
}

void AppendToFile(const std::filesystem::path& path, std::string_view bytes) {
    File file(path, FileAccess::Write, FileShare::None, FileCreation::OpenExisting);
    const int64_t oldSize = file.Size();
    file.Seek(oldSize);
    // The exclusive lock keeps oldSize valid: with 100 bytes before and 15 of 40 written, the file
    // goes from 115 back to 100. The raw call is used because Truncate would throw and replace the
    // first error.
    try {
        file.WriteAll(bytes);
        file.Flush();
    } catch (const EFileError&) {
        // A torn tail would be read back as a damaged record; cutting it off keeps the file as
        // it was. Should that fail too, the first error is the one worth reporting.
        if (::ftruncate(file.Descriptor(), oldSize) == 0)
            ::fdatasync(file.Descriptor());
        throw;
    }
}

std::string FittingFileName(const std::filesystem::path& folder, const std::string& stem,
                            const std::string& suffix) {
    // The limit counts bytes. pathconf gives -1 when there is no limit or the folder cannot be
    // asked, and 255 is used then.
    long longest = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (longest <= 0)
        longest = 255;
    const auto limit = static_cast<size_t>(longest);
    // A suffix that alone fills the limit leaves no room for a stem, so the name is returned
    // uncut.
    if (stem.size() + suffix.size() <= limit || suffix.size() >= limit)
        return stem + suffix;
    size_t cut = limit - suffix.size();
    // Bytes of the form 10xxxxxx continue a UTF-8 character. With a limit of 255 and a 4-byte
    // suffix the cut is 251; if byte 251 is the second byte of an é, the cut moves to 250 and the
    // whole character goes.
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
        --cut;
    return stem.substr(0, cut) + suffix;
}

AnsiString WithTrailingSeparator(AnsiString folder) {
    // An empty folder stays empty because adding '/' would turn it into the root.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}
