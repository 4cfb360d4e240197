// Stand-in for the metafile graphic until the metafile player lands: it has the class's
// name and place in the registry and refuses every file with the metafile's message.
#include "platform/errors.h"
#include "platform/pictures/metafile_factory.h"

namespace swivex {

namespace {

class StubMetafile : public TGraphic {
public:
    bool Empty() const override { return true; }
    int32_t Width() const override { return 0; }
    int32_t Height() const override { return 0; }
    bool Transparent() const override { return true; }
    void SetTransparent(bool) override {}
    void Draw(TCanvas&, const TRect&) const override {}
    void LoadFromStream(std::span<const uint8_t>) override { throw EInvalidGraphic("Metafile is not valid"); }
    std::vector<uint8_t> SaveToStream() const override { return {}; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<StubMetafile>(); }
    const char* ClassName() const override { return "TMetafile"; }
};

} // namespace

std::unique_ptr<TGraphic> CreateMetafileGraphic() { return std::make_unique<StubMetafile>(); }

} // namespace swivex
