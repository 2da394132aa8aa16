#pragma once

#include "platform/core/Exception.h"
#include "platform/core/NumberText.h"

#include <boost/filesystem/path.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmor {

// An XML document as a tree of elements, parsed with pugixml (no DTD processing, so external
// entities are never resolved). Element names are matched without regard to ASCII case,
// attribute names exactly.
class XmlTree {
public:
    using ExcNonConvertible = velmor::ExcNonConvertible;
    class ExcChildNotFound : public Exception {
    public:
        using Exception::Exception;
    };
    class ExcAttrNotFound : public Exception {
    public:
        using Exception::Exception;
    };
    class ExcXmlParserError : public Exception {
    public:
        using Exception::Exception;
    };

    // An empty document node.
    XmlTree() = default;

    // Most elements, attributes and text nodes a document may make, bounded by its '<' and '='
    // counted before anything is built: each node costs a few hundred bytes in the parser's tree
    // and in this one, so a file at the read limit could otherwise take gigabytes. A sample at
    // every one of the model's budgets holds about 260,000.
    static constexpr size_t kMaxNodes = 400000;

    // Parses a document; the result is the document node (empty tag) holding the root element.
    // Throws ExcXmlParserError with the parser's message, or when the document holds more than
    // kMaxNodes '<' and '=' together.
    static XmlTree parse(std::string_view text);
    // Reads (readFile: regular files under the size cap, else ExcFileIo) and parses a file.
    static XmlTree load(const boost::filesystem::path& path);

    const std::string& getTag() const { return mTag; }
    // The element's text content (its text and CDATA children joined).
    const std::string& getValue() const { return mValue; }
    template <typename T> T getValue() const { return convertText<T>(mValue); }

    // Path lookup: tags separated by the separator, each step the first child element whose tag
    // matches.
    bool hasChild(std::string_view path, bool caseSensitive = false, char separator = '/') const;
    const XmlTree& getChild(std::string_view path, bool caseSensitive = false, char separator = '/') const;
    const std::vector<XmlTree>& getChildren() const { return mChildren; }
    // The child elements with the given tag, in document order.
    std::vector<const XmlTree*> getChildren(std::string_view tag, bool caseSensitive = false) const;

    bool hasAttribute(std::string_view name) const;
    // Throws ExcAttrNotFound.
    const std::string& getAttributeValue(std::string_view name) const;
    // Throws ExcAttrNotFound, or ExcNonConvertible for a text that does not convert strictly.
    template <typename T> T getAttributeValue(std::string_view name) const {
        return convertText<T>(getAttributeValue(name));
    }
    // The converted attribute, or the default when it is absent or does not convert.
    template <typename T> T getAttributeValue(std::string_view name, const T& defaultValue) const {
        T v = defaultValue;
        if (const std::string* text = findAttribute(name)) {
            try {
                v = convertText<T>(*text);
            } catch (const ExcNonConvertible&) {
            }
        }
        return v;
    }
    const std::vector<std::pair<std::string, std::string>>& getAttributes() const { return mAttributes; }

private:
    friend struct XmlBuilder;
    const XmlTree* findChild(std::string_view path, bool caseSensitive, char separator) const;
    // The attribute's text, or null when the element has none of that name.
    const std::string* findAttribute(std::string_view name) const;

    std::string mTag;
    std::string mValue;
    std::vector<std::pair<std::string, std::string>> mAttributes;
    std::vector<XmlTree> mChildren;
};

} // namespace velmor
