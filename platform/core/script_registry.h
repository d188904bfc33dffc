/*
 * Turns the members of a script class into tables that can be used by name, without knowing the
 * class. PLATFORM_SCRIPT defines a static registrar, which runs the braced body on a TypeBuilder
 * and then hands the finished table to the global registry. For each field the builder picks the
 * FieldTraits of the member's type and wraps the member pointer in functions that take a plain
 * Script. Values come in as FieldValue, and a refused value returns an error text and leaves the
 * member as it was. The wrappers cast without a check, so a table may be used only on scripts of
 * its own type.
 */
#pragma once
// Per-type tables of scene scripts: the type name, its fields (filled from scene data) and its
// public operations (bound to buttons and delayed calls by name). A script type describes itself
// in one place:
//
//   PLATFORM_SCRIPT(MakingSceneScript, t) {
//       t.field("WaterGlass", &MakingSceneScript::WaterGlass);
//       t.op("RainBOwBtnScene", &MakingSceneScript::RainBOwBtnScene);
//   }
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"
#include "platform/services/assets.h"

namespace platform {

/// What scene data gives for one field, after the loader resolved paths and asset names.
struct FieldValue;
using FieldList = std::vector<FieldValue>;
// The monostate alternative means "nothing": object, part, script, sprite and clip fields clear
// themselves on it, while the other traits here refuse it. Lists nest this same type, which is why
// it is declared ahead of FieldList.
struct FieldValue {
    std::variant<std::monostate, std::int64_t, double, bool, std::string, Vec3, std::shared_ptr<GameObject>,
                 const Sprite*, const AudioClip*, FieldList>
        v;
};

// The list kinds are the counterparts of single kinds; the traits of std::vector choose them from
// the kind of the element.
enum class FieldKind {
    Int,
    Float,
    Bool,
    String,
    Vec3,
    Object,
    Sprite,
    Clip,
    ScriptRef,
    Part,
    Enum,
    Record,  ///< a JSON object, given to the member's reader as its text
    IntList,
    FloatList,
    ObjectList,
    SpriteList,
    ClipList,
    ScriptRefList,
    PartList,
    RecordList
};

struct FieldDesc {
    std::string name;
    FieldKind kind;
    std::string detail;  ///< script type of ScriptRef fields, part name of Part fields
    /// Stores the value; returns an error text or "".
    std::function<std::string(Script&, const FieldValue&)> assign;
    /// Reads object references back (play-script targets, probes); empty for other kinds.
    std::function<std::vector<GameObject*>(const Script&)> objects;
};

// `call` takes an int in both forms so that callers need one signature. With `takesInt` false the
// number is ignored; Script::invoke passes 0 to either form.
struct OperationDesc {
    std::string name;
    bool takesInt = false;
    std::function<void(Script&, int)> call;
};

struct ScriptType {
    std::string name;
    const std::type_info* cppType = nullptr;
    std::function<std::shared_ptr<Script>()> create;
    std::vector<FieldDesc> fields;
    std::map<std::string, OperationDesc> operations;
    // Searches in the order of registration, so the first of two fields with one name is found.
    // The pointer leads into `fields` and would dangle if the vector grew later, so finish the
    // table before using it.
    const FieldDesc* field(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const OperationDesc* operation(const std::string& n) const {
        auto it = operations.find(n);
        return it == operations.end() ? nullptr : &it->second;
    }
};

class ScriptRegistry {
public:
    static ScriptRegistry& global();
    void add(std::unique_ptr<ScriptType> t);
    const ScriptType* find(const std::string& name) const;
    /// Creates a script by type name, bound to no object yet.
    std::shared_ptr<Script> create(const std::string& name) const;
    const ScriptType* typeOf(const Script& s) const;
    std::vector<const ScriptType*> all() const;

private:
    // Owns the tables. None is removed or replaced, so the pointers given out by the lookups, and
    // those kept by scripts, hold as long as the registry does.
    std::map<std::string, std::unique_ptr<ScriptType>> types_;
};

// --- field traits: how a member type is filled from a FieldValue ------------------------------

template <class M, class = void>
struct FieldTraits;  // unsupported member types fail to compile here

std::string fieldTypeError(const char* wanted);

// Takes only a value held as an integer; one held as a double is refused, even 2.0.
template <>
struct FieldTraits<int> {
    static constexpr FieldKind kind = FieldKind::Int;
    static std::string assign(int& m, const FieldValue& v) {
        if (auto* i = std::get_if<std::int64_t>(&v.v)) {
            m = static_cast<int>(*i);
            return "";
        }
        return fieldTypeError("an integer");
    }
};
template <>
struct FieldTraits<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static std::string assign(float& m, const FieldValue& v) {
        if (auto* d = std::get_if<double>(&v.v)) {
            m = static_cast<float>(*d);
            return "";
        }
        // Whole numbers are held as integers, not doubles, so they need their own branch: a 3 in a
        // float field becomes 3.0f.
        if (auto* i = std::get_if<std::int64_t>(&v.v)) {
            m = static_cast<float>(*i);
            return "";
        }
        return fieldTypeError("a number");
    }
};
template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static std::string assign(bool& m, const FieldValue& v) {
        if (auto* b = std::get_if<bool>(&v.v)) {
            m = *b;
            return "";
        }
        return fieldTypeError("true or false");
    }
};
template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static std::string assign(std::string& m, const FieldValue& v) {
        if (auto* s = std::get_if<std::string>(&v.v)) {
            m = *s;
            return "";
        }
        return fieldTypeError("a text");
    }
};
// Expects a finished Vec3. A FieldList of numbers is refused here, so the array has to be
// converted before the value arrives.
template <>
struct FieldTraits<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vec3;
    static std::string assign(Vec3& m, const FieldValue& v) {
        if (auto* p = std::get_if<Vec3>(&v.v)) {
            m = *p;
            return "";
        }
        return fieldTypeError("an array of 2 or 3 numbers");
    }
};
template <>
struct FieldTraits<Ref<GameObject>> {
    static constexpr FieldKind kind = FieldKind::Object;
    static std::string assign(Ref<GameObject>& m, const FieldValue& v) {
        if (std::holds_alternative<std::monostate>(v.v)) {
            m.reset();
            return "";
        }
        if (auto* o = std::get_if<std::shared_ptr<GameObject>>(&v.v)) {
            m = Ref<GameObject>(*o);
            return "";
        }
        return fieldTypeError("an object path");
    }
    // An empty reference adds nullptr, so callers must expect nulls among the results.
    static void collect(const Ref<GameObject>& m, std::vector<GameObject*>& out) { out.push_back(m.get()); }
};
// The member is a plain pointer that owns nothing, so the sprite has to outlive its use by the
// script.
template <>
struct FieldTraits<const Sprite*> {
    static constexpr FieldKind kind = FieldKind::Sprite;
    static std::string assign(const Sprite*& m, const FieldValue& v) {
        if (std::holds_alternative<std::monostate>(v.v)) {
            m = nullptr;
            return "";
        }
        if (auto* s = std::get_if<const Sprite*>(&v.v)) {
            m = *s;
            return "";
        }
        return fieldTypeError("a sprite name");
    }
};
template <>
struct FieldTraits<const AudioClip*> {
    static constexpr FieldKind kind = FieldKind::Clip;
    static std::string assign(const AudioClip*& m, const FieldValue& v) {
        if (std::holds_alternative<std::monostate>(v.v)) {
            m = nullptr;
            return "";
        }
        if (auto* s = std::get_if<const AudioClip*>(&v.v)) {
            m = *s;
            return "";
        }
        return fieldTypeError("a sound clip name");
    }
};

// Has no general definition: a new part type needs its own specialisation here, as well as one of
// PartRef::get(), before it can be a field. The name goes into the field's detail and into error
// texts.
template <class P>
constexpr const char* partName();
template <>
constexpr const char* partName<SpriteRenderer>() {
    return "sprite";
}
template <>
constexpr const char* partName<Button>() {
    return "button";
}
template <>
constexpr const char* partName<UiImage>() {
    return "image";
}
template <>
constexpr const char* partName<ParticleEffect>() {
    return "particles";
}
template <>
constexpr const char* partName<AudioSource>() {
    return "audio";
}
template <>
constexpr const char* partName<BoxCollider>() {
    return "collider";
}

template <class P>
struct FieldTraits<PartRef<P>> {
    static constexpr FieldKind kind = FieldKind::Part;
    static std::string detail() { return partName<P>(); }
    static std::string assign(PartRef<P>& m, const FieldValue& v) {
        if (std::holds_alternative<std::monostate>(v.v)) {
            m = PartRef<P>();
            return "";
        }
        // A pointer held here must not be null, as the error text below reads the object's path;
        // "no object" is given as monostate.
        auto* o = std::get_if<std::shared_ptr<GameObject>>(&v.v);
        if (!o) return fieldTypeError("an object path");
        // Tests for the part through a temporary, so an object lacking it is reported on
        // assignment and the member keeps its old value. PartRef stores just the object and looks
        // the part up again at each get().
        PartRef<P> r{Ref<GameObject>(*o)};
        if (!r) return std::string("object '") + (*o)->localPath() + "' has no " + partName<P>() + " part";
        m = r;
        return "";
    }
    // Reports the object even if its part has since gone, because object() does not look at the
    // part.
    static void collect(const PartRef<P>& m, std::vector<GameObject*>& out) { out.push_back(m.object()); }
};

// Chosen for references to classes derived from Script. Scene data names an object, and the script
// is then found on it by type, so the data never says which script is meant.
template <class S>
struct FieldTraits<Ref<S>, std::enable_if_t<std::is_base_of_v<Script, S>>> {
    static constexpr FieldKind kind = FieldKind::ScriptRef;
    static std::string assign(Ref<S>& m, const FieldValue& v) {
        if (std::holds_alternative<std::monostate>(v.v)) {
            m.reset();
            return "";
        }
        auto* o = std::get_if<std::shared_ptr<GameObject>>(&v.v);
        if (!o) return fieldTypeError("an object path");
        S* s = (*o)->template getScript<S>();
        if (!s) return "object '" + (*o)->localPath() + "' carries no script of the wanted type";
        // shared_from_this() returns a pointer to Script, hence the cast back to S. Going through
        // it shares the script's existing ownership; a new shared_ptr made from `s` would delete
        // the script a second time.
        m = Ref<S>(std::static_pointer_cast<S>(s->shared_from_this()));
        return "";
    }
    static void collect(const Ref<S>& m, std::vector<GameObject*>& out) {
        out.push_back(m ? &m->gameObject() : nullptr);
    }
};

// Enumerations are stored by number, not by name: with `enum { A, B }` a 1 gives B. Reordering the
// enumerators therefore changes the meaning of existing scene data.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static std::string assign(E& m, const FieldValue& v) {
        if (auto* i = std::get_if<std::int64_t>(&v.v)) {
            m = static_cast<E>(*i);
            return "";
        }
        return fieldTypeError("an integer (enumeration value)");
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    // Derives the list kind from the element's kind. Enum elements reach the default, and IntList
    // suits them since their items are read from integers as well.
    static constexpr FieldKind kind = [] {
        switch (FieldTraits<T>::kind) {
            case FieldKind::Int: return FieldKind::IntList;
            case FieldKind::Float: return FieldKind::FloatList;
            case FieldKind::Object: return FieldKind::ObjectList;
            case FieldKind::Sprite: return FieldKind::SpriteList;
            case FieldKind::Clip: return FieldKind::ClipList;
            case FieldKind::ScriptRef: return FieldKind::ScriptRefList;
            case FieldKind::Part: return FieldKind::PartList;
            case FieldKind::Record: return FieldKind::RecordList;
            default: return FieldKind::IntList;
        }
    }();
    static std::string assign(std::vector<T>& m, const FieldValue& v) {
        auto* list = std::get_if<FieldList>(&v.v);
        if (!list) return fieldTypeError("a list");
        // Fills a fresh vector and moves it into the member only once every item has passed, so a
        // bad item leaves the old list whole. For a vector of int, the items 5 and "x" stop at the
        // second with "item 1: expected an integer". An empty list gives an empty vector.
        std::vector<T> out(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            std::string err = FieldTraits<T>::assign(out[i], (*list)[i]);
            if (!err.empty()) return "item " + std::to_string(i) + ": " + err;
        }
        m = std::move(out);
        return "";
    }
};

// Detects at compile time whether the traits of M offer collect(); without it the specialisation
// below drops out and this false case remains. Vectors have none of their own, so collectInto goes
// through their elements.
template <class M, class = void>
struct HasCollect : std::false_type {};
template <class M>
struct HasCollect<M, std::void_t<decltype(FieldTraits<M>::collect(
                         std::declval<const M&>(), std::declval<std::vector<GameObject*>&>()))>> : std::true_type {};
template <class M, class = void>
struct HasDetail : std::false_type {};
template <class M>
struct HasDetail<M, std::void_t<decltype(FieldTraits<M>::detail())>> : std::true_type {};

/// Builds the table of one script type.
template <class S>
class TypeBuilder {
public:
    explicit TypeBuilder(ScriptType& t) : t_(t) {}

    template <class M>
    TypeBuilder& field(const char* name, M S::*member) {
        FieldDesc d;
        d.name = name;
        d.kind = FieldTraits<M>::kind;
        if constexpr (HasDetail<M>::value) d.detail = FieldTraits<M>::detail();
        // Captures the member pointer alone and no script, so one table serves every instance. The
        // cast is unchecked: `s` must be an S or derived from it.
        d.assign = [member](Script& s, const FieldValue& v) {
            return FieldTraits<M>::assign(static_cast<S&>(s).*member, v);
        };
        // Reads the member anew at each call, so the result shows the references as they are then,
        // not as they were loaded.
        d.objects = [member](const Script& s) {
            std::vector<GameObject*> out;
            collectInto(static_cast<const S&>(s).*member, out);
            return out;
        };
        t_.fields.push_back(std::move(d));
        return *this;
    }
    // A repeated name replaces the earlier operation, across both overloads, since they fill the
    // same map.
    TypeBuilder& op(const char* name, void (S::*fn)()) {
        t_.operations[name] = OperationDesc{name, false, [fn](Script& s, int) { (static_cast<S&>(s).*fn)(); }};
        return *this;
    }
    TypeBuilder& op(const char* name, void (S::*fn)(int)) {
        t_.operations[name] = OperationDesc{name, true, [fn](Script& s, int a) { (static_cast<S&>(s).*fn)(a); }};
        return *this;
    }

private:
    template <class M>
    static void collectInto(const M& m, std::vector<GameObject*>& out) {
        // Tries M itself first, then the elements of a container. Three object references with the
        // second empty give three entries, the middle one nullptr; a field without references
        // leaves `out` empty.
        if constexpr (HasCollect<M>::value) {
            FieldTraits<M>::collect(m, out);
        } else if constexpr (requires { typename M::value_type; } && !std::is_same_v<M, std::string>) {
            if constexpr (HasCollect<typename M::value_type>::value)
                for (auto& e : m) FieldTraits<typename M::value_type>::collect(e, out);
        }
    }
    ScriptType& t_;
};

template <class S>
struct ScriptRegistrar {
    // The table is filled before add() takes it over, so the registry never holds a half-described
    // type. This runs during static initialisation, where the exception for a duplicate name
    // cannot be caught and ends the program at start-up.
    ScriptRegistrar(const char* name, void (*describe)(TypeBuilder<S>&)) {
        auto t = std::make_unique<ScriptType>();
        t->name = name;
        t->cppType = &typeid(S);
        // S needs a default constructor. Creating it with make_shared is what lets
        // shared_from_this() and weak_from_this() work on the script later.
        t->create = [] { return std::make_shared<S>(); };
        TypeBuilder<S> b(*t);
        describe(b);
        ScriptRegistry::global().add(std::move(t));
    }
};

}  // namespace platform

/// Registers script type `S` under its own name; the braced body that follows fills the table.
#define PLATFORM_SCRIPT(S, builder)                                               \
    static void describe_##S(::platform::TypeBuilder<S>& builder);                \
    static const ::platform::ScriptRegistrar<S> registrar_##S(#S, &describe_##S); \
    static void describe_##S([[maybe_unused]] ::platform::TypeBuilder<S>& builder)
