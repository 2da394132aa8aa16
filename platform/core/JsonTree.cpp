/*
 * Turns document text into JsonTree nodes and implements the tree's lookups and value text. parse
 * first scans the text to bound how many values it holds, then lets jsoncpp read it, then converts
 * jsoncpp's value tree into JsonTree nodes. During that conversion, real tokens and "-0" are read
 * back from the original text by their offsets, so the same text must reach fromJsonValue.
 * hasChild and both named getChild overloads go through findChild, and each non-const getChild
 * reuses its const twin.
 */
#include "platform/core/JsonTree.h"

#include "platform/core/FileIO.h"
#include "platform/core/TreePath.h"

#include <charconv>
#include <json/json.h>
#include <memory>
#include <utility>

namespace velmor {

namespace {

// jsoncpp reads reals through a stream in the global C++ locale; reading the token from the
// document again keeps real numbers independent of any locale.
double realFromDocument(const Json::Value& v, std::string_view doc) {
    // The token's own text is used only when jsoncpp's offsets name a non-empty range inside the
    // document; otherwise jsoncpp's value is returned.
    auto start = v.getOffsetStart(), limit = v.getOffsetLimit();
    if (start >= 0 && limit > start && size_t(limit) <= doc.size()) {
        double d = 0;
        const char* first = doc.data() + start;
        const char* last = doc.data() + limit;
        // The whole token must be consumed: for "2.5" at offsets 10 to 13 this yields 2.5. A token
        // too large for a double, such as "1e400", gives an error code and falls back to asDouble.
        auto res = std::from_chars(first, last, d, std::chars_format::general);
        if (res.ec == std::errc() && res.ptr == last)
            return d;
    }
    return v.asDouble();
}

// Each element is released once it is copied, so the two trees are never both whole.
JsonTree fromJsonValue(Json::Value& v, std::string key, std::string_view doc) {
    // Recurses once per nesting level, and jsoncpp's own nesting limit bounds that depth. The key
    // is moved into the node so it is never copied.
    switch (v.type()) {
    case Json::nullValue:
        return JsonTree::makeNull(std::move(key));
    case Json::intValue:
        // "-0" is read as the integer 0; keep its sign as a real so a float -0 round-trips.
        if (v.asInt64() == 0 && v.getOffsetStart() >= 0 && size_t(v.getOffsetStart()) < doc.size() &&
            doc[size_t(v.getOffsetStart())] == '-')
            return JsonTree(std::move(key), -0.0);
        // jsoncpp's integer goes straight into the int64 constructor, so its value is kept
        // exactly.
        return JsonTree(std::move(key), std::int64_t(v.asInt64()));
    case Json::uintValue:
        return JsonTree(std::move(key), std::uint64_t(v.asUInt64()));
    case Json::realValue:
        return JsonTree(std::move(key), realFromDocument(v, doc));
    case Json::stringValue:
        return JsonTree(std::move(key), v.asString());
    case Json::booleanValue:
        return JsonTree(std::move(key), v.asBool());
    case Json::arrayValue: {
        JsonTree t = JsonTree::makeArray(std::move(key));
        // Reserving first means adding children never reallocates and moves subtrees that are
        // already converted.
        t.reserveChildren(v.size());
        for (auto& e : v) {
            t.addChild(fromJsonValue(e, {}, doc));
            e = Json::Value();
        }
        return t;
    }
    case Json::objectValue: {
        JsonTree t = JsonTree::makeObject(std::move(key));
        t.reserveChildren(v.size());
        for (auto it = v.begin(); it != v.end(); ++it) {
            // Object members keep their names as keys; array elements above get empty keys.
            t.addChild(fromJsonValue(*it, it.name(), doc));
            *it = Json::Value();
        }
        return t;
    }
    }
    // Reached only for a type that none of the cases name; such a value becomes a null node.
    return JsonTree::makeNull(std::move(key));
}

// No fewer than the values in a document: each value after the first in a container follows a
// comma, and the first is counted with its container's opening bracket. Commas in strings do not
// count; those in comments do, which only errs on the safe side.
size_t countValuesAtMost(std::string_view text) {
    // Starts at 1 for the root value. For "[1,2,3]" it counts 1 + '[' + two commas = 4: the array
    // and its three numbers. For "{"a":1}" it counts 2, because keys are not values.
    size_t n = 1;
    bool inString = false, escaped = false;
    for (char c : text) {
        // A backslash inside a string hides the next character, so an escaped quote does not end
        // the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ',' || c == '[' || c == '{') {
            ++n;
        }
    }
    return n;
}

} // namespace

JsonTree::JsonTree(std::string key, bool v) : mKey(std::move(key)), mNodeType(NODE_VALUE), mValue(v) {}
JsonTree::JsonTree(std::string key, int v) : JsonTree(std::move(key), std::int64_t(v)) {}
JsonTree::JsonTree(std::string key, unsigned v) : JsonTree(std::move(key), std::uint64_t(v)) {}
JsonTree::JsonTree(std::string key, std::int64_t v)
    : mKey(std::move(key)), mNodeType(NODE_VALUE), mValue(v) {}
JsonTree::JsonTree(std::string key, std::uint64_t v)
    : mKey(std::move(key)), mNodeType(NODE_VALUE), mValue(v) {}
JsonTree::JsonTree(std::string key, float v) : JsonTree(std::move(key), double(v)) {}
JsonTree::JsonTree(std::string key, double v) : mKey(std::move(key)), mNodeType(NODE_VALUE), mValue(v) {}
JsonTree::JsonTree(std::string key, std::string v)
    : mKey(std::move(key)), mNodeType(NODE_VALUE), mValue(std::move(v)) {}
JsonTree::JsonTree(std::string key, const char* v) : JsonTree(std::move(key), std::string(v)) {}

JsonTree JsonTree::makeNull(std::string key) {
    return JsonTree(NODE_NULL, std::move(key));
}
JsonTree JsonTree::makeObject(std::string key) {
    return JsonTree(NODE_OBJECT, std::move(key));
}
JsonTree JsonTree::makeArray(std::string key) {
    return JsonTree(NODE_ARRAY, std::move(key));
}

JsonTree JsonTree::parse(std::string_view text) {
    // The count runs before jsoncpp builds anything, so an oversized document is refused before
    // any of its values take memory.
    if (countValuesAtMost(text) > kMaxValues)
        throw ExcJsonParserError("JSON parse error: more than " + std::to_string(kMaxValues) + " values");
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    try {
        // Passing a begin and an end pointer means the view need not end with a null character.
        if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors))
            throw ExcJsonParserError("JSON parse error: " + errors);
    } catch (const Json::Exception& e) {
        // Too deep a nesting is thrown rather than returned.
        throw ExcJsonParserError(std::string("JSON parse error: ") + e.what());
    }
    // root is handed over as non-const because the conversion empties it as it goes.
    return fromJsonValue(root, {}, text);
}

JsonTree JsonTree::load(const boost::filesystem::path& path) {
    return parse(readFile(path));
}

JsonTree& JsonTree::addChild(JsonTree child) {
    // A null node becomes an object. An array keeps its type.
    if (mNodeType == NODE_NULL)
        mNodeType = NODE_OBJECT;
    mChildren.push_back(std::move(child));
    return *this;
}

const JsonTree* JsonTree::findChild(std::string_view path, bool caseSensitive, char separator) const {
    // The lambda tells findByPath where each node keeps its key.
    return findByPath(this, path, caseSensitive, separator,
                      [](const JsonTree& c) -> std::string_view { return c.mKey; });
}

bool JsonTree::hasChild(std::string_view path, bool caseSensitive, char separator) const {
    return findChild(path, caseSensitive, separator) != nullptr;
}

const JsonTree& JsonTree::getChild(std::string_view path, bool caseSensitive, char separator) const {
    const JsonTree* c = findChild(path, caseSensitive, separator);
    if (!c)
        throw ExcChildNotFound("JsonTree: no child '" + std::string(path) + "'");
    return *c;
}

JsonTree& JsonTree::getChild(std::string_view path, bool caseSensitive, char separator) {
    // Casting away const is well defined here because the object reached through this overload is
    // not const.
    return const_cast<JsonTree&>(std::as_const(*this).getChild(path, caseSensitive, separator));
}

const JsonTree& JsonTree::getChild(size_t index) const {
    if (index >= mChildren.size())
        throw ExcChildNotFound("JsonTree: no child at index " + std::to_string(index));
    return mChildren[index];
}

JsonTree& JsonTree::getChild(size_t index) {
    return const_cast<JsonTree&>(std::as_const(*this).getChild(index));
}

JsonTree::ValueType JsonTree::getValueType() const {
    // These indices follow the order of the Value variant's alternatives, and the two must change
    // together.
    switch (mValue.index()) {
    case 1:
        return VALUE_BOOL;
    case 2:
        return VALUE_INT;
    case 3:
        return VALUE_UINT;
    case 4:
        return VALUE_DOUBLE;
    case 5:
        return VALUE_STRING;
    default:
        return VALUE_NONE;
    }
}

std::string JsonTree::getValue() const {
    if (mNodeType != NODE_VALUE)
        return {};
    struct Text {
        std::string operator()(std::monostate) const { return {}; }
        // "1" and "0" are what the strict bool conversion accepts, and they read as 1 and 0
        // through getValue<int>.
        std::string operator()(bool b) const { return b ? "1" : "0"; }
        std::string operator()(std::int64_t i) const { return formatInt(i); }
        std::string operator()(std::uint64_t u) const { return formatUInt(u); }
        // Seventeen significant digits read back as the same double, and -0.0 gives "-0".
        std::string operator()(double d) const { return formatReal(d); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Text{}, mValue);
}

std::string JsonTree::write(const boost::filesystem::path& path) const {
    // The whole text is built in memory before anything is written.
    return writeFileAtomically(path, serialize());
}

} // namespace velmor
