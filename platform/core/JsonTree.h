#pragma once

#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"

#include <boost/filesystem/path.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmor {

// A JSON document as a tree of object, array, value and null nodes, each with a key (empty for
// array elements and the root). Parsed with jsoncpp's lenient defaults; written by our own writer
// in the save-file layout. Keys are looked up by path, without regard to ASCII case.
class JsonTree {
public:
    enum NodeType { NODE_NULL, NODE_OBJECT, NODE_ARRAY, NODE_VALUE };
    enum ValueType { VALUE_NONE, VALUE_BOOL, VALUE_INT, VALUE_UINT, VALUE_DOUBLE, VALUE_STRING };

    using ExcNonConvertible = velmor::ExcNonConvertible;
    class ExcChildNotFound : public Exception {
    public:
        using Exception::Exception;
    };
    class ExcJsonParserError : public Exception {
    public:
        using Exception::Exception;
    };

    // A null node.
    JsonTree() = default;
    // Value nodes.
    JsonTree(std::string key, bool v);
    JsonTree(std::string key, int v);
    JsonTree(std::string key, unsigned v);
    JsonTree(std::string key, std::int64_t v);
    JsonTree(std::string key, std::uint64_t v);
    JsonTree(std::string key, float v);
    JsonTree(std::string key, double v);
    JsonTree(std::string key, std::string v);
    JsonTree(std::string key, const char* v);

    static JsonTree makeNull(std::string key = {});
    static JsonTree makeObject(std::string key = {});
    static JsonTree makeArray(std::string key = {});

    // Most values a document may hold. Each becomes a node, so the memory and time a file costs
    // grow with this rather than with the size cap alone: reading one costs about a microsecond,
    // and this many long keys under the read limit take most of a second. A save file of the
    // largest model the model's budgets admit holds about 350,000.
    static constexpr size_t kMaxValues = 400000;

    // Parses a document; throws ExcJsonParserError with jsoncpp's message, or when the document
    // holds more than kMaxValues values (counted before anything is built).
    static JsonTree parse(std::string_view text);
    // Reads (readFile: regular files under the size cap, else ExcFileIo) and parses a file.
    static JsonTree load(const boost::filesystem::path& path);

    // Appends a child (to an object or array; a null node becomes an object first). Returns this.
    JsonTree& addChild(JsonTree child);
    // Room for n children without moving them again.
    void reserveChildren(size_t n) { mChildren.reserve(n); }

    // Path lookup: keys separated by the separator, each step the first child in stored order
    // whose key matches (ASCII case-insensitive unless caseSensitive).
    bool hasChild(std::string_view path, bool caseSensitive = false, char separator = '.') const;
    // The child at the path, or null: one lookup where hasChild and getChild would make two.
    const JsonTree* findChild(std::string_view path, bool caseSensitive = false, char separator = '.') const;
    const JsonTree& getChild(std::string_view path, bool caseSensitive = false, char separator = '.') const;
    JsonTree& getChild(std::string_view path, bool caseSensitive = false, char separator = '.');
    const JsonTree& getChild(size_t index) const;
    JsonTree& getChild(size_t index);

    const std::vector<JsonTree>& getChildren() const { return mChildren; }
    size_t getNumChildren() const { return mChildren.size(); }
    bool hasChildren() const { return !mChildren.empty(); }
    std::vector<JsonTree>::const_iterator begin() const { return mChildren.begin(); }
    std::vector<JsonTree>::const_iterator end() const { return mChildren.end(); }

    const std::string& getKey() const { return mKey; }
    void setKey(std::string key) { mKey = std::move(key); }
    NodeType getNodeType() const { return mNodeType; }
    ValueType getValueType() const;

    // The value's text: integers in decimal, reals with 17 significant digits ("70",
    // "0.10000000000000001"), booleans "1" or "0", strings verbatim; "" for other nodes.
    std::string getValue() const;
    // The text converted strictly (NumberText.h); throws ExcNonConvertible.
    template <typename T> T getValue() const { return convertText<T>(getValue()); }

    // The document text in the save-file layout (CR LF line ends; see JsonWriter.cpp).
    std::string serialize() const;
    // serialize() written with writeFileAtomically; throws ExcFileIo on failure. Returns why the
    // folder could not be synced after the file was replaced, or an empty text.
    std::string write(const boost::filesystem::path& path) const;

private:
    using Value = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string>;

    JsonTree(NodeType type, std::string key) : mKey(std::move(key)), mNodeType(type) {}

    friend class JsonWriter;

    std::string mKey;
    NodeType mNodeType = NODE_NULL;
    Value mValue;
    std::vector<JsonTree> mChildren;
};

} // namespace velmor
