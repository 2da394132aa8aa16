#include "platform/core/XmlTree.h"

#include "platform/core/FileIO.h"
#include "platform/core/TreePath.h"

#include <pugixml.hpp>

#include <iterator>

namespace velmor {

namespace {

// Deeper documents are refused rather than risk the stack while copying the tree.
constexpr int kMaxDepth = 256;

// No fewer than the nodes a document makes: an element or a text node starts at each '<' (a
// closing tag may be followed by text), an attribute at each '='. Those in comments, text and
// attribute values count too, which only errs on the safe side.
size_t countNodesAtMost(std::string_view text) {
    size_t n = 1;
    for (char c : text)
        n += (c == '<') + (c == '=');
    return n;
}

void checkNodeCount(std::string_view text) {
    if (countNodesAtMost(text) > XmlTree::kMaxNodes)
        throw XmlTree::ExcXmlParserError("XML parse error: more than " + std::to_string(XmlTree::kMaxNodes) +
                                         " tags and attributes");
}

} // namespace

struct XmlBuilder {
    static XmlTree build(const pugi::xml_node& node, int depth = 0) {
        if (depth > kMaxDepth)
            throw XmlTree::ExcXmlParserError("XML parse error: elements nested too deeply");
        XmlTree t;
        t.mTag = node.name();
        const auto attributes = node.attributes();
        t.mAttributes.reserve(size_t(std::distance(attributes.begin(), attributes.end())));
        for (const pugi::xml_attribute& a : attributes)
            t.mAttributes.emplace_back(a.name(), a.value());
        size_t elements = 0;
        for (const pugi::xml_node& c : node.children())
            elements += c.type() == pugi::node_element;
        t.mChildren.reserve(elements);
        for (const pugi::xml_node& c : node.children()) {
            if (c.type() == pugi::node_element)
                t.mChildren.push_back(build(c, depth + 1));
            else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
                t.mValue += c.value();
        }
        return t;
    }

    static XmlTree build(const pugi::xml_document& doc, const pugi::xml_parse_result& res) {
        if (!res)
            throw XmlTree::ExcXmlParserError(std::string("XML parse error: ") + res.description() +
                                             " at offset " + std::to_string(res.offset));
        return build(doc);
    }
};

XmlTree XmlTree::parse(std::string_view text) {
    checkNodeCount(text);
    pugi::xml_document doc;
    // The default options: no DOCTYPE processing, so no entity is ever expanded or fetched.
    pugi::xml_parse_result res = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    return XmlBuilder::build(doc, res);
}

XmlTree XmlTree::load(const boost::filesystem::path& path) {
    std::string text = readFile(path);
    checkNodeCount(text);
    // Parsed where it was read: no second copy of a file that may be as large as the read limit.
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer_inplace(text.data(), text.size(), pugi::parse_default);
    return XmlBuilder::build(doc, res);
}

const XmlTree* XmlTree::findChild(std::string_view path, bool caseSensitive, char separator) const {
    return findByPath(this, path, caseSensitive, separator,
                      [](const XmlTree& c) -> std::string_view { return c.mTag; });
}

bool XmlTree::hasChild(std::string_view path, bool caseSensitive, char separator) const {
    return findChild(path, caseSensitive, separator) != nullptr;
}

const XmlTree& XmlTree::getChild(std::string_view path, bool caseSensitive, char separator) const {
    const XmlTree* c = findChild(path, caseSensitive, separator);
    if (!c)
        throw ExcChildNotFound("XmlTree: no child '" + std::string(path) + "'");
    return *c;
}

std::vector<const XmlTree*> XmlTree::getChildren(std::string_view tag, bool caseSensitive) const {
    std::vector<const XmlTree*> out;
    for (const XmlTree& c : mChildren)
        if (namesMatch(c.mTag, tag, caseSensitive))
            out.push_back(&c);
    return out;
}

const std::string* XmlTree::findAttribute(std::string_view name) const {
    for (const auto& a : mAttributes)
        if (a.first == name)
            return &a.second;
    return nullptr;
}

bool XmlTree::hasAttribute(std::string_view name) const {
    return findAttribute(name) != nullptr;
}

const std::string& XmlTree::getAttributeValue(std::string_view name) const {
    if (const std::string* text = findAttribute(name))
        return *text;
    throw ExcAttrNotFound("XmlTree: no attribute '" + std::string(name) + "' on <" + mTag + ">");
}

} // namespace velmor
