// The resource image format: what is written reads back unchanged, and any damage makes the
// whole image invalid.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "platform/res/ResourceSet.h"
#include "platform/win/Menus.h"
#include "platform/win/Win.h"

namespace {

// Small but with every kind of resource, odd icon widths (nibble and mask padding), nesting,
// negative positions and presentation parameters.
ResourceSet sampleSet() {
    // The values assigned below are picked so that a field dropped, swapped or cut short on the
    // way through the image would show in the comparison with a freshly built set.
    ResourceSet set;
    set.strings[7] = "Grüße\tF1";
    // An empty string is still an entry with a directory slot of its own, unlike an id that is
    // absent.
    set.strings[8] = "";
    MenuTemplate& menu = set.menus[1];
    menu.id = 1;
    menu.style = MS_CONDITIONALCASCADE;
    menu.items = {{"~One", 1, MIS_TEXT, 0, {}},
                  {"", 0xFFFF, MIS_SEPARATOR, MIA_DISABLED, {}},
                  {"Sub", 2, MIS_SUBMENU | MIS_TEXT, 0, {{"Deep", 3, MIS_TEXT, MIA_CHECKED, {}}}}};
    DialogTemplate& dialog = set.dialogs[5];
    dialog.id = 5;
    dialog.title = "Title";
    dialog.style = WS_VISIBLE | FS_DLGBORDER;
    dialog.frameFlags = FCF_TITLEBAR;
    dialog.x = -3;
    dialog.y = 4;
    dialog.cx = 100;
    dialog.cy = 50;
    dialog.presParams = {{PP_BACKGROUNDCOLOR, {1, 2, 3}}};
    // The second control sits at both ends of the SHORT range, -32768 and 32767, so a lost sign or
    // a narrowed field would change it.
    dialog.items = {{WC_BUTTON, "~Ok", 0x20000, 1, 1, 2, 30, 12, {{PP_FONTNAMESIZE, {'8', '.', 'H', 0}}}},
                    {WC_STATIC, "", 1, 9, -32768, 32767, 0, 0, {}}};
    AcceleratorTableTemplate& keys = set.accelTables[11000];
    keys.id = 11000;
    keys.entries = {{AF_VIRTUALKEY, VK_F2, 1}, {AF_CHAR | AF_ALT, 'x', 3}};
    IconTemplate& icon = set.icons[12000];
    // Rows of 3 and 9 pels end in the middle of a byte: 9 mask bits need a second byte, and 3
    // nibbles fill one and a half. The first image repeats one colour and has pels of 0, so both
    // the colours and the mask carry something.
    icon.id = 12000;
    icon.images = {{3, 2, 1, 0, {0xFFFF0000u, 0u, 0xFF00FF00u, 0u, 0xFF0000FFu, 0xFFFF0000u}},
                   {9, 1, 8, 0, std::vector<std::uint32_t>(9, 0xFF123456u)}};
    set.dialogIncludes[1] = "settings";
    return set;
}

std::vector<BYTE> sampleImage() {
    return ResWriteImage(sampleSet());
}

// Stores the low byte first, so 0x1234 becomes 34 12. The vector must already reach past at + 1,
// because nothing is appended.
void put16(std::vector<BYTE>& b, std::size_t at, unsigned v) {
    b[at] = BYTE(v);
    b[at + 1] = BYTE(v >> 8);
}
void put32(std::vector<BYTE>& b, std::size_t at, ULONG v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}
// The first three bytes are promoted to int, which holds them after their shifts. The top byte is
// widened to ULONG first, since a value of 0x80 or more shifted by 24 would run into the sign bit
// of an int.
ULONG get32(const std::vector<BYTE>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | ULONG{b[at + 3]} << 24;
}
// The header takes 12 bytes: magic at 0, version at 4, entry count at 6, image size at 8. A
// directory entry takes another 12: type at +0, id at +2, payload offset at +4, payload length at
// +8. Entry 2, the menu, thus starts at byte 36.
std::size_t entry(int i) {
    return 12 + 12 * static_cast<std::size_t>(i);
} // directory entry i

TEST(Image, WhatIsWrittenReadsBackUnchanged) {
    auto read = ResReadImage(sampleImage());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, sampleSet());
}

TEST(Image, TheGermanLibraryIsRewrittenByteForByte) {
    std::ifstream in(MEMOLEAF_GERMAN_IMAGE, std::ios::binary);
    // A file that cannot be opened gives an empty vector, which the reader rejects, so the
    // assertion below stops the test instead of comparing nothing with nothing.
    std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto set = ResReadImage(bytes);
    ASSERT_TRUE(set);
    EXPECT_EQ(ResWriteImage(*set), bytes);
}

TEST(Image, EveryTruncationIsRejected) {
    std::vector<BYTE> image = sampleImage();
    // Starts at the empty image and ends one byte short of the whole one.
    for (std::size_t n = 0; n < image.size(); ++n)
        ASSERT_FALSE(ResReadImage(std::span(image).first(n))) << "accepted the first " << n << " bytes";
}

TEST(Image, DamageAnywhereInTheStructureIsRejected) {
    const std::vector<BYTE> good = sampleImage();
    ASSERT_TRUE(ResReadImage(good));
    // Directory order: strings 7, 8; menu 1; dialog 5; accel 11000; icon 12000; include 1.
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; their generic
        // parameter is fixed to the vector type by the conversion.
        void (*damage)(std::vector<BYTE>&);
    } cases[] = {
        {"magic", [](auto& b) { b[0] = 'X'; }},
        {"version", [](auto& b) { put16(b, 4, 2); }},
        {"image size", [](auto& b) { put32(b, 8, get32(b, 8) - 1); }},
        {"entry count beyond the image", [](auto& b) { put16(b, 6, 0xFFFF); }},
        {"unknown type", [](auto& b) { put16(b, entry(6), 9); }},
        {"duplicate entry", [](auto& b) { put16(b, entry(1) + 2, 7); }},
        {"entries out of order", [](auto& b) { put16(b, entry(0) + 2, 9); }},
        {"payload inside the directory", [](auto& b) { put32(b, entry(0) + 4, 12); }},
        {"offset past the end", [](auto& b) { put32(b, entry(0) + 4, static_cast<ULONG>(b.size()) + 1); }},
        {"length that wraps around", [](auto& b) { put32(b, entry(2) + 8, 0xFFFFFFF0u); }},
        {"menu with a byte left over", [](auto& b) { put32(b, entry(2) + 8, get32(b, entry(2) + 8) + 1); }},
        {"menu cut short", [](auto& b) { put32(b, entry(2) + 8, get32(b, entry(2) + 8) - 1); }},
        {"string that is not UTF-8", [](auto& b) { b[get32(b, entry(0) + 4) + 2] = 0xFF; }},
        {"icon without images", [](auto& b) { put16(b, get32(b, entry(5) + 4), 0); }},
        {"icon of width 0", [](auto& b) { put16(b, get32(b, entry(5) + 4) + 2, 0); }},
        {"icon hot spot outside", [](auto& b) { put16(b, get32(b, entry(5) + 4) + 6, 3); }},
        {"accelerator count too high", [](auto& b) { put16(b, get32(b, entry(4) + 4), 3); }},
    };
    // Damage is applied to a fresh copy, so a rejection is due to that one change and not to an
    // earlier case.
    for (const Case& c : cases) {
        std::vector<BYTE> bad = good;
        c.damage(bad);
        EXPECT_FALSE(ResReadImage(bad)) << c.what;
    }
}

// A menu whose items nest in this many levels of lists.
ResourceSet nestedMenu(int levels) {
    // The innermost item is a plain text item and counts as the first level; each pass of the loop
    // puts the list so far under one more submenu. nestedMenu(8) is therefore seven submenus
    // around one leaf.
    MenuItemTemplate item{"x", 1, MIS_TEXT, 0, {}};
    for (int i = 1; i < levels; ++i)
        item = MenuItemTemplate{"x", 1, MIS_SUBMENU, 0, {item}};
    ResourceSet set;
    set.menus[1].id = 1;
    set.menus[1].items = {item};
    return set;
}

TEST(Image, SubmenusNestMoreThanEightLevelsDeepOnlyInError) {
    ASSERT_EQ(ResReadImage(ResWriteImage(nestedMenu(8))), nestedMenu(8));
    EXPECT_THROW(ResWriteImage(nestedMenu(9)), std::invalid_argument);

    // The reader enforces the same bound on an image written by hand: wrap the eight levels once more.
    std::vector<BYTE> image = ResWriteImage(nestedMenu(8));
    // The menu is the sole entry, so bytes inserted into its payload shift no other payload and no
    // other offset needs changing.
    std::size_t menuAt = get32(image, entry(0) + 4) + 4;                // after the menu style
    std::vector<BYTE> wrapper = {1, 0, 1, 0, 0x10, 0, 0, 0, 1, 0, 'x'}; // one item "x", id 1, MIS_SUBMENU
    image.insert(image.begin() + static_cast<long>(menuAt), wrapper.begin(), wrapper.end());
    // Image size and payload length both grow by the 11 inserted bytes, which leaves the ninth
    // level as the reason for the rejection and not a wrong length.
    put32(image, 8, static_cast<ULONG>(image.size()));
    put32(image, entry(0) + 8, get32(image, entry(0) + 8) + static_cast<ULONG>(wrapper.size()));
    EXPECT_FALSE(ResReadImage(image));
    // Confirms that the wrapper went in at the right place: the byte after it is the low byte of
    // the old item count, 1.
    EXPECT_EQ(image[menuAt + wrapper.size()], 1) << "the old top level, now one level down";
}

TEST(Image, TheWriterRefusesWhatTheFormatCannotHold) {
    auto withIcon = [](std::vector<std::uint32_t> pels, USHORT w, USHORT h) {
        ResourceSet set;
        set.icons[1].images = {{w, h, 0, 0, std::move(pels)}};
        return set;
    };
    // One opaque colour more than the 16 an icon image can hold; the pels differ in their lowest
    // byte.
    std::vector<std::uint32_t> seventeen;
    for (std::uint32_t c = 0; c < 17; ++c)
        seventeen.push_back(0xFF000000u | c);
    // 0xC3 opens a two-byte UTF-8 sequence, and the string ends before the second byte.
    ResourceSet badText;
    badText.strings[1] = "\xC3";
    // 70000 bytes exceed 65535, the largest length a 16-bit count can state.
    ResourceSet longText;
    longText.menus[1].items = {{std::string(70000, 'a'), 1, MIS_TEXT, 0, {}}};

    EXPECT_THROW(ResWriteImage(withIcon(seventeen, 17, 1)), std::invalid_argument) << "17 colours";
    EXPECT_THROW(ResWriteImage(withIcon({0x80FFFFFFu}, 1, 1)), std::invalid_argument) << "half transparent";
    EXPECT_THROW(ResWriteImage(withIcon({0xFF000000u}, 2, 1)), std::invalid_argument) << "too few pels";
    EXPECT_THROW(ResWriteImage(badText), std::invalid_argument);
    EXPECT_THROW(ResWriteImage(longText), std::invalid_argument);
}

} // namespace
