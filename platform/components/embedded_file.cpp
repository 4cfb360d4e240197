/*
 * Reads a Qt resource whole into memory and reports a bad path, a missing file, an excessive size
 * or a short read as an EReadError.
 */
#include "platform/components/embedded_file.h"

#include <QFile>

#include "platform/components/component_errors.h"

namespace swivex {

std::vector<uint8_t> ReadEmbeddedFile(const std::string& path) {
    if (!path.starts_with(":/")) {
        throw EReadError("'" + path + "' does not name a file embedded in the program");
    }
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        throw EReadError("No embedded file '" + path + "'");
    }
    const qint64 size = file.size();
    // Checked before the allocation below; a file of exactly 256 MiB still passes.
    if (size < 0 || size > kMaxEmbeddedFileBytes) {
        throw EReadError("Embedded file '" + path + "' is too large");
    }
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and yields an empty vector.
    if (size > 0 && file.read(reinterpret_cast<char*>(bytes.data()), size) != size) {
        throw EReadError("Embedded file '" + path + "' cannot be read");
    }
    return bytes;
}

} // namespace swivex
