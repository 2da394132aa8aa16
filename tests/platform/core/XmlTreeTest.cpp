#include "platform/core/XmlTree.h"

#include <gtest/gtest.h>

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
