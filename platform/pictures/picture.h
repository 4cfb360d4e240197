#pragma once
// TPicture: the container that holds one graphic of any registered kind, loads files by
// their extension and notifies every change of its graphic.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/graphics/graphic.h"
#include "platform/object.h"

namespace swivex {

class TPicture : public TPersistent {
public:
    TPicture();
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;
    ~TPicture() override;

    // The installed graphic, owned by the picture; null when there is none.
    TGraphic* Graphic() const { return graphic_.get(); }
    // Assign(graphic): installs a copy.
    void SetGraphic(const TGraphic* graphic) { Assign(graphic); }

    // Installs a copy of source's graphic (none when it has none), a copy of graphic, or no
    // graphic for null; then notifies. The old graphic is released after the new one is in
    // place, and before the notification.
    void Assign(const TPicture* source);
    void Assign(const TGraphic* graphic);
    void Assign(std::nullptr_t) { Assign(static_cast<const TGraphic*>(nullptr)); }

    // Reads a file with the graphic class its extension names (see graphic_formats.h); the
    // file's bytes are held once, by the graphic if it keeps them.
    // Errors, each leaving the picture unchanged: EInvalidGraphicFormat "Unknown picture file
    // extension (.ext)" (also for a name without extension: "(.)"), EFOpenError "Cannot open
    // file "<full path>". <system text>", and the graphic's own error for bad content.
    void LoadFromFile(const std::string& fileName);

    // Reads a graphic of the named class from the bytes of a stored description; an empty
    // class name means no graphic. All or nothing, then notifies.
    void LoadFromStream(std::string_view className, std::span<const uint8_t> bytes);

    int32_t Width() const { return graphic_ ? graphic_->Width() : 0; }
    int32_t Height() const { return graphic_ ? graphic_->Height() : 0; }

    // Fired, with the picture as sender, after every change of the graphic: a graphic
    // installed or removed, and every change the installed graphic reports itself.
    TNotifyEvent OnChange;

private:
    void Install(std::unique_ptr<TGraphic> next);
    void Changed();

    std::unique_ptr<TGraphic> graphic_;
};

// Files larger than this cannot hold a picture within the size limits (a 16384 x 16384
// 32-bit bitmap is 1 GiB); they are refused before they are read.
inline constexpr int64_t kMaxPictureFileBytes = (int64_t{1} << 30) + (int64_t{1} << 20);

} // namespace swivex
