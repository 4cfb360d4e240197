/*
 * Presents a parsed metafile document as a graphic. Loading swaps the shared pointer, and size,
 * drawing and saving read through it, with a null pointer standing for the empty picture. A clone
 * shares the const document, so no file bytes are copied.
 */
#include "platform/metafile/metafile.h"

#include "platform/graphics/canvas.h"

namespace swivex {

TMetafile::TMetafile(const TMetafile& other) : TGraphic(other), document_(other.document_) {}

int32_t TMetafile::Width() const { return document_ ? document_->WidthPixels() : 0; }
int32_t TMetafile::Height() const { return document_ ? document_->HeightPixels() : 0; }

bool TMetafile::Enhanced() const { return document_ && document_->Kind() == MetafileKind::Emf; }

void TMetafile::Draw(TCanvas& canvas, const TRect& rect) const {
    // Only exact zeros stop here; negative sides go on to Play and end up as negative scale
    // factors.
    if (!document_ || rect.Width() == 0 || rect.Height() == 0) return;
    const QRectF target(rect.Left, rect.Top, rect.Width(), rect.Height());
    canvas.WithPainter([&](QPainter& painter) { document_->Play(painter, target); });
}

void TMetafile::LoadFromStream(std::span<const uint8_t> bytes) {
    auto document = ParseMetafile(bytes); // throws before anything changes
    document_ = std::move(document);
    Changed();
}

std::vector<uint8_t> TMetafile::SaveToStream() const {
    if (!document_) return {};
    const auto bytes = document_->Bytes();
    return {bytes.begin(), bytes.end()};
}

std::unique_ptr<TGraphic> TMetafile::Clone() const { return std::make_unique<TMetafile>(*this); }

} // namespace swivex
