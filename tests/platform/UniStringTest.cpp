// The string stand-in's reading of UTF-8: what is not UTF-8 becomes U+FFFD, one for
// each maximal start of a sequence, and never another character.
#include <gtest/gtest.h>

#include <string>

#include "GS/UniString.hpp"

namespace
{

std::string AsciiOf(const std::string& bytes)
{
    std::string ascii;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) < 0x80) ascii += c;
    return ascii;
}

TEST(UniString, InvalidUtf8BecomesReplacementCharactersAndValidIsKept)
{
    struct Case
    {
        const char* label;
        std::string utf8;
        std::u16string units;
    };
    // Expected by the well-formed ranges of the Unicode standard (its table 3-7): C0,
    // C1 and F5..FF start nothing; after E0 the second byte is A0..BF, after ED 80..9F,
    // after F0 90..BF, after F4 80..8F; any other second byte ends the sequence there.
    const Case cases[] = {
        {"overlong 2-byte /", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong 3-byte /", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong 4-byte /", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"surrogate D800", "a\xED\xA0\x80z", u"a\uFFFD\uFFFD\uFFFDz"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lead past F4", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lone continuation",
         "a\x80"
         "b",
         u"a\uFFFDb"},
        {"cut at the end", "ab\xE2\x82", u"ab\uFFFD"},
        {"4-byte cut at the end", "\xF0\x9F\x98", u"\uFFFD"},
        {"cut before ASCII", "\xE2\x82/x", u"\uFFFD/x"},
        {"Latin-1 in the middle",
         "K\xFC"
         "che",
         u"K\uFFFDche"},
        {"Latin-1 lead before a blank", "caf\xE9 au lait", u"caf\uFFFD au lait"},
        {"valid 2, 3 and 4 bytes", "K\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80", u"K\u00FC\u20AC\U0001F600"},
        {"valid edges", "\xC2\x80\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
         u"\u0080\u0800\uD7FF\uE000\uFFFF\U00010000\U0010FFFF"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const GS::UniString text(c.utf8);
        EXPECT_EQ(text.Units(), c.units);
        // A path through a string keeps its ASCII bytes, slashes among them, and gains none.
        EXPECT_EQ(AsciiOf(text.ToUtf8()), AsciiOf(c.utf8));
    }
}

TEST(UniString, ValidUtf8RoundTripsUnchanged)
{
    for (const std::string utf8 : {"/home/vermessung/K\xC3\xBC"
                                   "che.xyz",
                                   "\xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF"})
        EXPECT_EQ(GS::UniString(utf8).ToUtf8(), utf8);
}

}  // namespace
