#include "platform/core/XmlTree.h"

#include "platform/core/FileIO.h"

#include <pugixml.hpp>

namespace velmor {

namespace {

bool tagMatches(std::string_view a, std::string_view b, bool caseSensitive) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (!caseSensitive) {
            x = (x >= 'A' && x <= 'Z') ? char(x - 'A' + 'a') : x;
            y = (y >= 'A' && y <= 'Z') ? char(y - 'A' + 'a') : y;
        }
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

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

XmlTree XmlTree::load(const std::filesystem::path& path) {
    return parse(readFile(path));
}

const XmlTree* XmlTree::findChild(std::string_view path, bool caseSensitive, char separator) const {
    const XmlTree* node = this;
    while (true) {
        size_t cut = path.find(separator);
        std::string_view step = path.substr(0, cut);
        const XmlTree* next = nullptr;
        for (const XmlTree& c : node->mChildren) {
            if (tagMatches(c.mTag, step, caseSensitive)) {
                next = &c;
                break;
            }
        }
        if (!next)
            return nullptr;
        node = next;
        if (cut == std::string_view::npos)
            return node;
        path.remove_prefix(cut + 1);
    }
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
        if (tagMatches(c.mTag, tag, caseSensitive))
            out.push_back(&c);
    return out;
}

bool XmlTree::hasAttribute(std::string_view name) const {
    for (const auto& a : mAttributes)
        if (a.first == name)
            return true;
    return false;
}

const std::string& XmlTree::getAttributeValue(std::string_view name) const {
    for (const auto& a : mAttributes)
        if (a.first == name)
            return a.second;
    throw ExcAttrNotFound("XmlTree: no attribute '" + std::string(name) + "' on <" + mTag + ">");
}

} // namespace velmor
