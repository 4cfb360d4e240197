/*
 * Finds the graphic class by a file's extension or a stored class name, lets it read the bytes,
 * and swaps the result into the container. The loaders and the copying Assign finish the new
 * graphic before handing it to Install, so an exception on the way leaves the current graphic and
 * its handler untouched. Install is where graphic_ is replaced; it ends in Changed, which the
 * installed graphic's own change events reach too.
 */
#include "platform/pictures/picture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/errors.h"
#include "platform/pictures/graphic_formats.h"

namespace swivex {

namespace {

// The extension of the file name's last component, without its dot; "" when it has none.
std::string ExtensionOf(const std::string& fileName) {
    const std::string name = std::filesystem::path(fileName).filename().string();
    // The last dot counts: "a.tar.gz" gives "gz" and "name." gives "". A leading dot counts too,
    // so ".png" gives "png", where path::extension() would find none.
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// error arrives by value, so the path work here may change errno without changing the reported
// text.
[[noreturn]] void CannotOpen(const std::string& fileName, int error) {
    std::error_code ignored;
    std::string full = std::filesystem::absolute(fileName, ignored).lexically_normal().string();
    // absolute() yields an empty path when it fails, for instance when the working directory is
    // gone; the name is then reported as it was given.
    if (full.empty()) {
        full = fileName;
    }
    throw EFOpenError("Cannot open file \"" + full + "\". " + std::strerror(error));
}

// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

std::vector<uint8_t> ReadWholeFile(const std::string& fileName) {
    FileDescriptor file{::open(fileName.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) {
        CannotOpen(fileName, errno);
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) {
        CannotOpen(fileName, errno);
    }
    // open() succeeds on a directory when only reading is asked for, so it is refused here with a
    // directory's own error text.
    if (S_ISDIR(info.st_mode)) {
        CannotOpen(fileName, EISDIR);
    }
    if (S_ISREG(info.st_mode) && info.st_size > kMaxPictureFileBytes) {
        throw EPictureTooLarge("Picture file too large (" + std::to_string(info.st_size) + " bytes)");
    }
    // Read until the end rather than trusting the size: a special file may report 0, and a
    // file may grow meanwhile. A regular file's bytes fill a buffer of its size; a small read
    // past them finds the end, so the buffer never doubles for it.
    std::vector<uint8_t> bytes;
    // A result of 0 means the end of the file, because both calls below pass a room above zero. A
    // read interrupted by a signal is repeated.
    const auto readInto = [&](uint8_t* into, std::size_t room) -> std::size_t {
        for (;;) {
            const ssize_t n = ::read(file.fd, into, room);
            if (n >= 0) {
                return static_cast<std::size_t>(n);
            }
            if (errno != EINTR) {
                CannotOpen(fileName, errno);
            }
        }
    };
    try {
        bytes.resize(S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0);
        std::size_t used = 0;
        for (;;) {
            // The buffer is full, or was empty from the start. A regular file of 100 bytes gets
            // here after one read with used == 100; the probe returns 0 and the buffer is neither
            // grown nor trimmed.
            if (used == bytes.size()) {
                uint8_t probe[4096];
                const std::size_t n = readInto(probe, sizeof probe);
                if (n == 0) {
                    break;
                }
                if (static_cast<int64_t>(used + n) > kMaxPictureFileBytes) {
                    throw EPictureTooLarge("Picture file too large (more than " +
                                           std::to_string(kMaxPictureFileBytes) + " bytes)");
                }
                // Growing comes before the copy, as the probed bytes have no room yet. A pipe that
                // first gives 5 bytes gets a 65536-byte buffer; once that is full, another 4096
                // bytes make it (65536 + 4096) * 2 = 139264.
                bytes.resize(std::max<std::size_t>(64 * 1024, (used + n) * 2));
                std::copy_n(probe, n, bytes.data() + used);
                used += n;
                continue;
            }
            const std::size_t n = readInto(bytes.data() + used, bytes.size() - used);
            if (n == 0) {
                break;
            }
            used += n;
        }
        // Also true for a regular file that shrank after fstat; without the trim its tail would be
        // zero bytes that were never in the file.
        if (used != bytes.size()) {
            bytes.resize(used);
            bytes.shrink_to_fit(); // a special file's buffer grew by doubling
        }
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory();
    }
    return bytes;
}

} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

// The conditional has type TGraphic*, so this picks the overload below even for a null source.
void TPicture::Assign(const TPicture* source) { Assign(source ? source->Graphic() : nullptr); }

void TPicture::Assign(const TGraphic* graphic) {
    // Copy first: a failure leaves the picture as it was (and copying our own graphic works).
    Install(graphic ? graphic->Clone() : nullptr);
}

void TPicture::LoadFromFile(const std::string& fileName) {
    const std::string extension = ExtensionOf(fileName);
    // Looked up before the file is touched: an unknown extension is reported as such even when the
    // file does not exist.
    const GraphicFileFormat* format = FindFileFormat(extension);
    if (!format) {
        throw EInvalidGraphicFormat("Unknown picture file extension (." + extension + ")");
    }
    std::vector<uint8_t> bytes = ReadWholeFile(fileName);
    std::unique_ptr<TGraphic> next = format->create();
    // The picture's handler is attached only in Install, so changes the graphic reports while
    // loading do not reach this picture's OnChange.
    next->LoadFromFileBytes(std::move(bytes));
    Install(std::move(next));
}

void TPicture::LoadFromStream(std::string_view className, std::span<const uint8_t> bytes) {
    if (className.empty()) {
        Install(nullptr);
        return;
    }
    std::unique_ptr<TGraphic> next = CreateGraphicOfClass(className);
    if (!next) {
        throw EInvalidGraphicFormat("Unknown picture class " + std::string(className));
    }
    next->LoadFromStream(bytes);
    Install(std::move(next));
}

void TPicture::Install(std::unique_ptr<TGraphic> next) {
    if (next) {
        // The handler captures this, which stays valid because a TPicture cannot be copied and
        // owns the graphic.
        next->OnChange = [this](TObject*) { Changed(); };
    }
    std::unique_ptr<TGraphic> old = std::move(graphic_);
    graphic_ = std::move(next);
    if (old) {
        // Detached first, so nothing the old graphic reports while it is destroyed comes back to
        // this picture.
        old->OnChange = nullptr;
    }
    old.reset();
    // An exception from the handler leaves with the new graphic already installed.
    Changed();
}

void TPicture::Changed() {
    if (OnChange) {
        OnChange(this);
    }
}

} // namespace swivex
