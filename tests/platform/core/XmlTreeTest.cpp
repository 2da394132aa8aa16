#include "platform/core/XmlTree.h"

#include "platform/core/FileIO.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velmor;

namespace {
const char* kDoc = R"(<?xml version="1.0"?>
<sample name="Ladder" iconScale="0.5">
  <Fragment><Bases value="250"/><mass value="12.5"/></Fragment>
  <FRAGMENT><Bases value="x"/></FRAGMENT>
  <Note>text &amp; <![CDATA[more]]></Note>
</sample>)";
}

TEST(XmlTree, ElementNamesIgnoreCaseAttributesDoNot) {
    XmlTree doc = XmlTree::parse(kDoc);
    ASSERT_TRUE(doc.hasChild("Sample"));
    const XmlTree& s = doc.getChild("SAMPLE");
    EXPECT_EQ(s.getTag(), "sample");
    EXPECT_TRUE(s.hasAttribute("name"));
    EXPECT_FALSE(s.hasAttribute("Name"));
    EXPECT_THROW(s.getAttributeValue("Name"), XmlTree::ExcAttrNotFound);
    EXPECT_EQ(s.getAttributeValue("name"), "Ladder");
    EXPECT_EQ(s.getAttributeValue<float>("iconScale"), 0.5f);
    EXPECT_EQ(s.getChildren("fragment").size(), 2u);
    EXPECT_EQ(doc.getChild("sample/fragment/MASS").getAttributeValue<float>("value"), 12.5f);
    EXPECT_FALSE(doc.hasChild("sample/fragment/Degrade"));
    EXPECT_THROW(doc.getChild("sample/nothing"), XmlTree::ExcChildNotFound);
    EXPECT_EQ(s.getChild("note").getValue(), "text & more");
}

TEST(XmlTree, ConversionsAreStrict) {
    XmlTree doc = XmlTree::parse(kDoc);
    const XmlTree& bad = *doc.getChild("sample").getChildren("fragment")[1];
    EXPECT_THROW(bad.getChild("Bases").getAttributeValue<int>("value"), XmlTree::ExcNonConvertible);
    EXPECT_EQ(bad.getChild("Bases").getAttributeValue<int>("value", 7), 7);
    EXPECT_EQ(bad.getChild("Bases").getAttributeValue<int>("missing", 9), 9);
    XmlTree frac = XmlTree::parse(R"(<a v="2.5" n="nan"/>)");
    EXPECT_THROW(frac.getChild("a").getAttributeValue<int>("v"), ExcNonConvertible);
    EXPECT_THROW(frac.getChild("a").getAttributeValue<float>("n"), ExcNonConvertible);
}

TEST(XmlTree, NeverExpandsEntitiesFromADoctype) {
    XmlTree doc = XmlTree::parse(R"(<?xml version="1.0"?>
<!DOCTYPE Sample [ <!ENTITY xxe SYSTEM "file:///etc/passwd"> <!ENTITY big "BIGBIGBIG"> ]>
<Sample name="&xxe;" icon="&big;"/>)");
    const XmlTree& s = doc.getChild("Sample");
    EXPECT_EQ(s.getAttributeValue("name").find("root:"), std::string::npos);
    EXPECT_EQ(s.getAttributeValue("icon").find("BIGBIG"), std::string::npos);
}

TEST(XmlTree, ParseErrors) {
    EXPECT_THROW(XmlTree::parse("<Sample><Fragment></Sample>"), XmlTree::ExcXmlParserError);
    EXPECT_THROW(XmlTree::parse("not xml at all <"), XmlTree::ExcXmlParserError);
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "<a>";
    for (int i = 0; i < 1000; ++i)
        deep += "</a>";
    EXPECT_THROW(XmlTree::parse(deep), XmlTree::ExcXmlParserError);
}

namespace {

// The text of a document whose root holds `count` copies of `item`.
std::string repeated(const std::string& open, const std::string& item, size_t count,
                     const std::string& close) {
    std::string text;
    text.reserve(open.size() + item.size() * count + close.size());
    text += open;
    for (size_t i = 0; i < count; ++i)
        text += item;
    return text + close;
}

} // namespace

// A document of more elements, attributes or texts than the bound is refused from its '<' and '='
// alone, before the parser builds anything; one at the bound is read.
TEST(XmlTree, DocumentsPastTheNodeBoundAreRefusedBeforeParsing) {
    ASSERT_EQ(XmlTree::kMaxNodes, 400000u);
    struct Case {
        const char* name;
        std::string open, item, close;
        size_t perItem, outside; // what each item and the rest add to the count
    };
    const Case cases[] = {
        {"empty elements", "<Sample>", "<Fragment/>", "</Sample>", 1, 3},
        {"attributes", "<Sample", " a=\"\"", "/>", 1, 2},
        {"elements with text", "<Sample>", "<a>x</a>", "</Sample>", 2, 3},
        {"comments", "<Sample>", "<!-- a=b -->", "</Sample>", 2, 3},
    };
    for (const Case& c : cases) {
        const size_t atBound = (XmlTree::kMaxNodes - c.outside) / c.perItem;
        const size_t past = atBound + 1;
        EXPECT_NO_THROW(XmlTree::parse(repeated(c.open, c.item, atBound, c.close))) << c.name;
        try {
            XmlTree::parse(repeated(c.open, c.item, past, c.close));
            ADD_FAILURE() << c.name << ": read";
        } catch (const XmlTree::ExcXmlParserError& e) {
            EXPECT_STREQ(e.what(), "XML parse error: more than 400000 tags and attributes") << c.name;
        }
    }
}

// A sample file at the read limit of empty fragments (2,290,000 of them): refused for what little it
// costs to read, not after gigabytes of tree (6,000,000 of them took 1.4 GB). Run in a child
// process so its peak memory can be read from the kernel's accounting.
TEST(XmlTree, AFileAtTheReadLimitOfEmptyElementsIsRefusedWithinAMemoryBound) {
    const size_t count = (kMaxReadFileSize - 32) / std::strlen("<Fragment/>");
    ASSERT_GT(count, 2 * XmlTree::kMaxNodes);
    TempDir temp;
    const boost::filesystem::path path = temp.path() / "huge.xml";
    std::ofstream(path.string(), std::ios::binary) << repeated("<Sample>", "<Fragment/>", count, "</Sample>");
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        try {
            XmlTree::load(path);
        } catch (const XmlTree::ExcXmlParserError&) {
            ::_exit(0);
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "not refused by its node count";
    RecordProperty("peak_kib", std::to_string(usage.ru_maxrss));
#if !defined(__SANITIZE_ADDRESS__)
    // ru_maxrss is in KiB: the file's text and little more. The sanitizer's shadow memory would
    // count too, so only plain builds.
    EXPECT_LT(usage.ru_maxrss, 160 * 1024);
#endif
}
