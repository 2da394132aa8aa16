// The save-file text layout: 3-space indentation, "key" : value, object keys in byte order,
// short scalar arrays on one line, reals as %.17g of the double, CR LF line ends.
#include "platform/core/JsonTree.h"

#include <algorithm>
#include <cmath>

namespace velmor {

namespace {

// Serves as two limits in oneLine: 3 times the element count must stay under it, so at most 24
// elements, and so must the one-line length.
constexpr size_t kRightMargin = 74;
// unindent removes exactly three characters, so this text must stay three characters long.
constexpr const char* kIndent = "   ";

std::string quotedString(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    return out + "\"";
}

// JSON has no NaN or infinity, so NaN is written as null and infinities as an exponent too large
// for a double.
std::string realText(double d) {
    if (std::isnan(d))
        return "null";
    if (std::isinf(d))
        return d < 0 ? "-1e+9999" : "1e+9999";
    return formatReal(d);
}

} // namespace

class JsonWriter {
public:
    // The tree is laid out with bare '\n' first. Each '\n' is then widened to CR LF, with about
    // one extra byte per 16 reserved for the added CRs.
    std::string write(const JsonTree& root) {
        writeValue(root);
        mDoc += '\n';
        std::string out;
        out.reserve(mDoc.size() + mDoc.size() / 16);
        for (char c : mDoc) {
            if (c == '\n')
                out += '\r';
            out += c;
        }
        return out;
    }

private:
    static std::string scalarText(const JsonTree& n) {
        // Object and array nodes never reach this point through writeValue. A null node, whether
        // it is a member or an element, is written as null.
        if (n.mNodeType != JsonTree::NODE_VALUE)
            return "null";
        switch (n.getValueType()) {
        case JsonTree::VALUE_BOOL:
            return std::get<bool>(n.mValue) ? "true" : "false";
        case JsonTree::VALUE_DOUBLE:
            return realText(std::get<double>(n.mValue));
        case JsonTree::VALUE_STRING:
            return quotedString(std::get<std::string>(n.mValue));
        case JsonTree::VALUE_NONE:
            return "null";
        // Integers of either sign come out in decimal through getValue.
        default:
            return n.getValue();
        }
    }

    static bool isContainer(const JsonTree& n) {
        return n.mNodeType == JsonTree::NODE_OBJECT || n.mNodeType == JsonTree::NODE_ARRAY;
    }

    // An indent starts a new line unless the line holds only indentation so far, or the
    // container opens right after a member's key.
    void writeIndent() {
        if (!mDoc.empty()) {
            char last = mDoc.back();
            if (last == ' ')
                return;
            if (last != '\n')
                mDoc += '\n';
        }
        mDoc += mIndent;
    }

    void writeWithIndent(std::string_view s) {
        writeIndent();
        mDoc += s;
    }

    void indent() { mIndent += kIndent; }
    // Each call must follow one indent(), or the size would wrap below zero.
    void unindent() { mIndent.resize(mIndent.size() - 3); }

    void writeValue(const JsonTree& n) {
        if (n.mNodeType == JsonTree::NODE_OBJECT)
            writeObject(n);
        else if (n.mNodeType == JsonTree::NODE_ARRAY)
            writeArray(n);
        else
            mDoc += scalarText(n);
    }

    // Sorting pointers leaves the const tree untouched. stable_sort keeps duplicate keys in their
    // stored order.
    void writeObject(const JsonTree& n) {
        if (n.mChildren.empty()) {
            mDoc += "{}";
            return;
        }
        std::vector<const JsonTree*> members;
        for (const JsonTree& c : n.mChildren)
            members.push_back(&c);
        std::stable_sort(members.begin(), members.end(),
                         [](const JsonTree* a, const JsonTree* b) { return a->mKey < b->mKey; });
        // The root brace starts the document without a newline. After " : " the brace stays on the
        // key's line.
        writeWithIndent("{");
        indent();
        for (size_t i = 0; i < members.size(); ++i) {
            writeWithIndent(quotedString(members[i]->mKey));
            mDoc += " : ";
            writeValue(*members[i]);
            if (i + 1 < members.size())
                mDoc += ',';
        }
        unindent();
        writeWithIndent("}");
    }

    // One line when the array has under 25 elements, none a non-empty container, and
    // "[ " + elements joined by ", " + " ]" stays under the margin.
    bool oneLine(const JsonTree& n, std::vector<std::string>& texts) const {
        const auto& elems = n.mChildren;
        // 24 elements give 72, which passes. 25 give 75, which fails.
        if (elems.size() * 3 >= kRightMargin)
            return false;
        for (const JsonTree& e : elems)
            if (isContainer(e) && !e.mChildren.empty())
                return false;
        // 4 covers "[ " and " ]", and 2 covers each ", ". For [1, 2, 3] this is 4 + 4 + 3 = 11. It
        // relies on writeArray having already handled the empty array, since size - 1 would wrap.
        size_t length = 4 + (elems.size() - 1) * 2;
        for (const JsonTree& e : elems) {
            texts.push_back(!isContainer(e) ? scalarText(e)
                                            : (e.mNodeType == JsonTree::NODE_OBJECT ? "{}" : "[]"));
            length += texts.back().size();
        }
        return length < kRightMargin;
    }

    void writeArray(const JsonTree& n) {
        if (n.mChildren.empty()) {
            mDoc += "[]";
            return;
        }
        std::vector<std::string> texts;
        // The texts collected by oneLine are reused, so scalars are not formatted twice. When it
        // returns false they are ignored.
        if (oneLine(n, texts)) {
            mDoc += "[ ";
            for (size_t i = 0; i < texts.size(); ++i)
                mDoc += (i > 0 ? ", " : "") + texts[i];
            mDoc += " ]";
            return;
        }
        writeWithIndent("[");
        indent();
        for (size_t i = 0; i < n.mChildren.size(); ++i) {
            // Writing the indentation first lets a nested container's opening bracket find the
            // line's spaces and stay on that line.
            writeIndent();
            writeValue(n.mChildren[i]);
            if (i + 1 < n.mChildren.size())
                mDoc += ',';
        }
        unindent();
        writeWithIndent("]");
    }

    std::string mDoc;
    std::string mIndent;
};

std::string JsonTree::serialize() const {
    // A fresh writer per call makes mDoc and mIndent start empty.
    return JsonWriter().write(*this);
}

} // namespace velmor
