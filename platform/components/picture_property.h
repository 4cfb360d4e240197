#pragma once
// A published picture: stored as a complete picture file, inline (Name.Data) or as a file
// embedded in the program (Name.Resource). The writer always writes the inline form.
// Header only, so the component library does not depend on the pictures library; include it
// where TPicture is linked.

#include "platform/components/embedded_file.h"
#include "platform/components/property_builders.h"
#include "platform/pictures/graphic_formats.h"
#include "platform/pictures/picture.h"

namespace swivex {

// A picture without a graphic is the default and is not stored.
template <class C>
PropertyInfo PictureProperty(std::string name, TPicture& (C::*get)() const) {
    using namespace property_detail;
    PropertyInfo p;
    p.name = std::move(name);
    p.kind = PropertyKind::Picture;
    p.typeName = "TPicture";
    p.isDefault = [get](const TComponent& c) { return (As<C>(c).*get)().Graphic() == nullptr; };
    p.get = [get](const TComponent& c) {
        const TGraphic& g = *(As<C>(c).*get)().Graphic();
        return StoredValue::Binary(g.ClassName(), g.SaveToStream());
    };
    p.set = [get](TComponent& c, const StoredValue& v, const ReadContext&) {
        TPicture& picture = (As<C>(c).*get)();
        if (v.kind == StoredValue::Kind::Binary) {
            picture.LoadFromStream(v.typeName, v.bytes);
        } else if (v.kind == StoredValue::Kind::Resource) {
            // The class comes from the name's extension, as for a picture file.
            const auto dot = v.text.rfind('.');
            const GraphicFileFormat* format =
                dot == std::string::npos ? nullptr : FindFileFormat(std::string_view(v.text).substr(dot + 1));
            if (!format) {
                throw EReadError("No picture format reads '" + v.text + "'");
            }
            const std::vector<uint8_t> bytes = ReadEmbeddedFile(v.text);
            picture.LoadFromStream(format->create()->ClassName(), bytes);
        } else {
            throw EReadError("Invalid property value: expected picture data");
        }
    };
    return p;
}

} // namespace swivex
