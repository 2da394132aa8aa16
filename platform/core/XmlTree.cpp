#include "platform/core/XmlTree.h"

#include "platform/core/FileIO.h"
#include "platform/core/TreePath.h"

#include <pugixml.hpp>

namespace velmor {

// Deeper documents are refused rather than risk the stack while copying the tree.
constexpr int kMaxDepth = 256;

struct XmlBuilder {
    static XmlTree build(const pugi::xml_node& node, int depth = 0) {
        if (depth > kMaxDepth)
            throw XmlTree::ExcXmlParserError("XML parse error: elements nested too deeply");
        XmlTree t;
        t.mTag = node.name();
        for (const pugi::xml_attribute& a : node.attributes())
            t.mAttributes.emplace_back(a.name(), a.value());
        for (const pugi::xml_node& c : node.children()) {
            if (c.type() == pugi::node_element)
                t.mChildren.push_back(build(c, depth + 1));
            else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
                t.mValue += c.value();
        }
        return t;
    }
};

XmlTree XmlTree::parse(std::string_view text) {
    pugi::xml_document doc;
    // The default options: no DOCTYPE processing, so no entity is ever expanded or fetched.
    pugi::xml_parse_result res = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!res)
        throw ExcXmlParserError(std::string("XML parse error: ") + res.description() + " at offset " +
                                std::to_string(res.offset));
    return XmlBuilder::build(doc);
}

XmlTree XmlTree::load(const boost::filesystem::path& path) {
    return parse(readFile(path));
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
