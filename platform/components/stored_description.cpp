/*
 * Builds a component tree from stored text and writes one back. For reading, the text is parsed
 * into StoredObjects and Reader walks them: it creates each child through its registered class,
 * names it, gives it a parent and assigns its properties before going down to its children.
 * Components stay in the loading state until the whole tree is read, and a failure destroys those
 * created. For writing, WriteNode follows parents and WriteComponent adds the owned components
 * that have none.
 */
#include "platform/components/stored_description.h"

#include "platform/components/class_info.h"
#include "platform/components/component_errors.h"
#include "platform/components/control.h"
#include "platform/components/identifier.h"
#include "platform/components/stored_text.h"
#include "platform/components/win_control.h"

namespace swivex {

namespace {

class Reader {
public:
    Reader(TComponent& root, const THandlerTable* handlers) : root_(root) { ctx_.handlers = handlers; }

    // Reads the tree into root_; on error destroys what it made and rethrows.
    void Read(const StoredObject& tree) {
        loaded_.push_back(&root_);
        root_.BeginLoading();
        try {
            // A root that already has a name keeps it.
            if (root_.Name().empty() && !tree.name.empty()) {
                Named(root_, tree.name, tree.line);
            }
            ReadBody(root_, tree, dynamic_cast<TWinControl*>(&root_));
        } catch (...) {
            // Newest first, so a child goes before the parent it was placed in. The root is not in
            // created_ and stays with the caller.
            for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
                delete *it;
            }
            // Ends the loading state begun above. A second exception is swallowed so that the
            // throw below passes on the first.
            try {
                root_.Loaded(); // the root stays usable with what it read
            } catch (...) {
            }
            throw;
        }
        // Runs only once the whole tree is in, so Loaded can count on the other components and
        // their properties; parents come before their children.
        for (TComponent* c : loaded_) {
            c->Loaded();
        }
    }

private:
    [[noreturn]] static void Fail(int line, const std::string& what) {
        throw EReadError("Line " + std::to_string(line) + ": " + what);
    }

    void Named(TComponent& c, const std::string& name, int line) {
        try {
            c.SetName(name);
        } catch (const EComponentError& e) {
            Fail(line, e.what());
        }
    }

    // Own properties come before children, so a child is created under a parent that is already
    // set up. parentForChildren is null while no window control has been met.
    void ReadBody(TComponent& c, const StoredObject& node, TWinControl* parentForChildren) {
        const TClassInfo& info = c.ClassInfo();
        for (const StoredProperty& p : node.properties) {
            Assign(c, info, p, node);
        }
        if (auto* control = dynamic_cast<TControl*>(&c)) {
            control->ParentColorChanged();
        }
        for (const StoredObject& child : node.children) {
            ReadChild(child, parentForChildren);
        }
    }

    // The root owns each component created here, however deep it sits; only the parent follows the
    // nesting.
    void ReadChild(const StoredObject& node, TWinControl* parent) {
        const TClassInfo* info = FindClass(node.className);
        if (!info) {
            throw EClassNotFound("Line " + std::to_string(node.line) + ": Class " + node.className + " not found");
        }
        if (!info->create) {
            Fail(node.line, "Class " + node.className + " cannot be created");
        }
        TComponent* c = info->create(&root_);
        // Recorded before naming or properties can throw, so a failure there still gets it
        // destroyed.
        created_.push_back(c);
        c->BeginLoading();
        loaded_.push_back(c);
        Named(*c, node.name, node.line);
        auto* control = dynamic_cast<TControl*>(c);
        if (control && parent) {
            control->SetParent(parent);
        }
        auto* win = dynamic_cast<TWinControl*>(c);
        // A component that is not a window control passes its own parent on: children nested in a
        // label on a panel land on the panel.
        ReadBody(*c, node, win ? win : parent);
    }

    void Assign(TComponent& c, const TClassInfo& info, const StoredProperty& p, const StoredObject& node) {
        const std::string where = "Error reading " + (node.name.empty() ? node.className : node.name) + "." + p.name + ": ";
        // The full name is tried first, so a property whose own name has a dot, such as Font.Name,
        // is not split.
        const PropertyInfo* prop = info.FindProperty(p.name);
        // A copy, because a resource name arrives as a string and must become a Resource value
        // before the picture's setter takes it.
        StoredValue value = p.value;
        if (!prop) {
            // A picture is written as Name.Data (inline) or Name.Resource (embedded file).
            const auto dot = p.name.rfind('.');
            if (dot != std::string::npos) {
                const PropertyInfo* base = info.FindProperty(std::string_view(p.name).substr(0, dot));
                const std::string_view form = std::string_view(p.name).substr(dot + 1);
                if (base && base->kind == PropertyKind::Picture) {
                    if (SameIdent(form, "Data") && value.kind == StoredValue::Kind::Binary) {
                        prop = base;
                    } else if (SameIdent(form, "Resource") && value.kind == StoredValue::Kind::String) {
                        value = StoredValue::Resource(value.text);
                        prop = base;
                    } else {
                        Fail(p.line, where + "expected picture data or a resource name");
                    }
                }
            }
        }
        if (!prop) {
            Fail(p.line, where + "Property " + p.name + " does not exist");
        }
        try {
            prop->set(c, value, ctx_);
        } catch (const EPlatformError& e) {
            Fail(p.line, where + e.what());
        }
    }

    TComponent& root_;
    ReadContext ctx_;
    std::vector<TComponent*> created_;
    std::vector<TComponent*> loaded_;
};

void WriteProperties(const TComponent& c, StoredObject& node) {
    for (const PropertyInfo& p : c.ClassInfo().properties) {
        if (!p.ShouldStore(c)) {
            continue;
        }
        StoredProperty sp;
        // Runs only for properties to be stored; a picture's getter dereferences its graphic and
        // must not be reached without one.
        sp.value = p.get(c);
        sp.name = p.name;
        if (p.kind == PropertyKind::Picture) {
            sp.name += sp.value.kind == StoredValue::Kind::Resource ? ".Resource" : ".Data";
        }
        node.properties.push_back(std::move(sp));
    }
}

StoredObject WriteNode(const TComponent& c, const TComponent& root) {
    StoredObject node;
    node.name = c.Name();
    node.className = c.ClassName();
    WriteProperties(c, node);
    if (auto* win = dynamic_cast<const TWinControl*>(&c)) {
        for (int i = 0; i < win->ControlCount(); ++i) {
            const TControl* child = win->Controls(i);
            // Controls with another owner are left out, since reading them back would make the
            // root their owner.
            if (child->Owner() == &root) {
                node.children.push_back(WriteNode(*child, root));
            }
        }
    }
    return node;
}

} // namespace

void ReadRootComponent(std::string_view text, TComponent& root) {
    const StoredObject tree = ParseStoredText(text);
    Reader(root, &root.Handlers()).Read(tree);
}

std::unique_ptr<TComponent> ReadComponent(std::string_view text, const THandlerTable* handlers) {
    const StoredObject tree = ParseStoredText(text);
    const TClassInfo* info = FindClass(tree.className);
    if (!info) {
        throw EClassNotFound("Line " + std::to_string(tree.line) + ": Class " + tree.className + " not found");
    }
    if (!info->create) {
        throw EReadError("Line " + std::to_string(tree.line) + ": Class " + tree.className + " cannot be created");
    }
    // Without an owner, the unique_ptr alone holds the root and frees it if the read throws, after
    // Reader has destroyed the children.
    std::unique_ptr<TComponent> root(info->create(nullptr));
    Reader(*root, handlers).Read(tree);
    return root;
}

std::string WriteComponent(const TComponent& root) {
    StoredObject node = WriteNode(root, root);
    for (int i = 0; i < root.ComponentCount(); ++i) {
        const TComponent* c = root.Components(i);
        const auto* control = dynamic_cast<const TControl*>(c);
        // Controls with a parent are left to WriteNode; adding them here too would store them
        // twice.
        if (!control || !control->Parent()) {
            node.children.push_back(WriteNode(*c, root));
        }
    }
    return FormatStoredText(node);
}

} // namespace swivex
