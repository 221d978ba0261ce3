/*
 * Checks the conversion between the PC's one-byte character set and Unicode in both directions,
 * for whole texts and for single characters. The two directions differ on purpose below 128: a
 * control byte has a glyph to show, but that glyph does not turn back into the byte.
 */
#include <gtest/gtest.h>

#include "text/code_page.h"

namespace {

TEST(CodePage, FrameAndCurtainCharactersAreBoxDrawing) {
    EXPECT_EQ(utf8_of_pc_text("\xda\xc4\xbf\xb3\xc0\xd9"), "┌─┐│└┘");
    EXPECT_EQ(utf8_of_pc_text("\xc2\xc1\xc3\xb4\xc5"), "┬┴├┤┼");
    EXPECT_EQ(utf8_of_pc_text("Zarnik 10 km"), "Zarnik 10 km");
}

TEST(CodePage, Utf8TextBecomesPcText) {
    EXPECT_EQ(pc_text_of_utf8("Müller ½ é"), "M\x81ller \xab \x82");
    EXPECT_EQ(pc_text_of_utf8("a\nb\tc"), "a\nb\tc");
    // A character the PC set lacks becomes one question mark, not one for each of its three UTF-8
    // bytes.
    EXPECT_EQ(pc_text_of_utf8("€"), "?");
    EXPECT_EQ(pc_text_of_utf8("\xff"
                              "a"),
              "?a");                         // malformed byte
    EXPECT_EQ(pc_text_of_utf8("\xc3"), "?"); // cut off
}

TEST(CodePage, EveryHighByteRoundTrips) {
    for (int b = 128; b < 256; ++b) {
        const auto pc = static_cast<std::uint8_t>(b);
        // The round trip holds only if no two high bytes share a Unicode character.
        EXPECT_EQ(pc_char_of_unicode(unicode_of_pc_char(pc)), pc) << b;
    }
}

TEST(CodePage, ControlGlyphsAreNotTypedCharacters) {
    // A typed heart must not become the byte 3, which reads as Ctrl-C.
    EXPECT_EQ(unicode_of_pc_char(3), U'♥');
    EXPECT_EQ(pc_char_of_unicode(U'♥'), std::nullopt);
    EXPECT_EQ(pc_char_of_unicode(U'\x7f'), std::nullopt);
}

} // namespace
