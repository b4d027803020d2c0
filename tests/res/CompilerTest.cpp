// The resource compiler: what a script means, and that every fault names its file and line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/tools/rc/Compiler.h"
#include "platform/tools/rc/IconFile.h"
#include "platform/tools/rc/RcError.h"
#include "platform/win/Menus.h"
#include "platform/win/Win.h"

namespace fs = std::filesystem;

namespace {

// Gives a test a scratch directory and the helpers to write files there, compile a script and
// catch its fault. The directory name holds the process id, so test processes running side by side
// do not touch each other's files.
class Compiler : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("memoleaf-rc-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream is closed at the end of its statement, so the text is in the file
    // before a compile reads it.
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }

    // The script is saved as test.rc, the name that the expected messages carry. The source root
    // is passed as an include directory for headers such as platform/win/Win.h; files written by
    // the test are found beside the script.
    ResourceSet compile(const std::string& script) {
        return RcCompileFile(write("test.rc", script), {MEMOLEAF_SOURCE_ROOT}).set;
    }

    // The message of the fault, with the directory taken off the file name.
    std::string fault(const std::string& script) {
        try {
            compile(script);
        } catch (const RcError& e) {
            // A fault in the script starts with its full path. The prefix ends in a separator, so
            // /tmp/memoleaf-rc-42/test.rc:2: becomes test.rc:2:. A message that starts otherwise
            // is returned unchanged.
            std::string what = e.what();
            std::string prefix = (dir_ / "").string();
            return what.rfind(prefix, 0) == 0 ? what.substr(prefix.size()) : what;
        }
        return "no fault";
    }

    fs::path dir_;
};

TEST_F(Compiler, SymbolsComeFromTheHeadersAndScriptDefines) {
    // The header mixes two usable constants with things the compiler has to step over: an include,
    // a function, a struct and a macro with a parameter.
    write("ids.h", "#pragma once\n#include <vector>\n"
                   "inline constexpr unsigned short ID_FIRST = 0x10u;\n"
                   "int function(int a = 3);\n"
                   "struct S { static constexpr int inner = 5; };\n"
                   "#define ID_SECOND (ID_FIRST + 1)\n"
                   "#define NOT_A_VALUE(x) x\n");
    auto set = compile("#include \"ids.h\"\n#include \"platform/win/Win.h\"\n"
                       "#define TWICE ID_SECOND | 0x100\n"
                       "STRINGTABLE BEGIN ID_FIRST \"a\" ID_SECOND, \"b\" TWICE \"c\" -(-20) \"d\" END\n"
                       "ACCELTABLE 1 BEGIN VK_F2, ~0 - ~5, AF_VIRTUALKEY | AF_ALT END\n");
    // ID_SECOND is 0x10 + 1 = 0x11, TWICE is 0x11 | 0x100 = 0x111 and -(-20) is 20. The comma
    // between id and text is optional.
    EXPECT_EQ(set.strings,
              (std::map<USHORT, std::string>{{0x10, "a"}, {0x11, "b"}, {0x111, "c"}, {20, "d"}}));
    ASSERT_EQ(set.accelTables[1].entries.size(), 1u);
    EXPECT_EQ(set.accelTables[1].entries[0].key, VK_F2);
    // ~0 - ~5 is -1 - (-6) = 5.
    EXPECT_EQ(set.accelTables[1].entries[0].command, 5);
    EXPECT_EQ(set.accelTables[1].entries[0].flags, AF_VIRTUALKEY | AF_ALT);
}

TEST_F(Compiler, StatementsBuildTheirTemplates) {
    // Uses braces in place of BEGIN and END; its string must land in the same set as those of the
    // script that includes it.
    write("part.rc", "STRINGTABLE { 2 \"from the included script\" }\n");
    auto set =
        compile("#include \"platform/win/Win.h\"\n#include \"platform/win/Menus.h\"\n#include \"part.rc\"\n"
                "STRINGTABLE BEGIN 1 \"tab\\there \\\"quoted\\\" back\\\\slash Grüße\" END\n"
                "MENU 7, MS_CONDITIONALCASCADE\nBEGIN\n"
                "  MENUITEM \"~A\", 1\n  MENUITEM SEPARATOR\n"
                "  SUBMENU \"~Sub\", 2, MIS_TEXT, MIA_CHECKED\n  BEGIN MENUITEM \"B\", 3, MIS_TEXT END\n"
                "END\n"
                "ACCELTABLE 9 BEGIN \"ä\", 4, AF_CHAR, AF_CONTROL END\n"
                "DLGTEMPLATE 5 BEGIN DIALOG \"T\", 5, -1, 2, 3, 4, WS_VISIBLE, FCF_TITLEBAR BEGIN\n"
                "  PRESPARAMS PP_BACKGROUNDCOLOR, 0x112233\n"
                "  CONTROL \"x\", 6, 1, 2, 3, 4, WC_BUTTON, WS_TABSTOP BEGIN PRESPARAMS PP_FONTNAMESIZE, "
                "\"8.Helv\" END\n"
                "  CONTROL \"\", 7, 0, 0, 1, 1, \"MyClass\", 0\n"
                "END END\n"
                "DLGINCLUDE 1 \"settings\"\n");
    EXPECT_EQ(set.strings[1], "tab\there \"quoted\" back\\slash Grüße");
    EXPECT_EQ(set.strings[2], "from the included script");

    // What the script leaves out is filled in: an item without a style gets MIS_TEXT, a separator
    // gets id 0xFFFF and MIA_DISABLED, and a submenu gets MIS_SUBMENU added to its given style.
    MenuTemplate menu{7,
                      MS_CONDITIONALCASCADE,
                      {{"~A", 1, MIS_TEXT, 0, {}},
                       {"", 0xFFFF, MIS_SEPARATOR, MIA_DISABLED, {}},
                       {"~Sub", 2, MIS_TEXT | MIS_SUBMENU, MIA_CHECKED, {{"B", 3, MIS_TEXT, 0, {}}}}}};
    EXPECT_EQ(set.menus[7], menu);

    // The key is the character's code, 0xE4, not its two UTF-8 bytes, and flags separated by
    // commas are joined with OR.
    EXPECT_EQ(set.accelTables[9].entries, (std::vector<AcceleratorEntry>{{AF_CHAR | AF_CONTROL, 0xE4, 4}}));

    const DialogTemplate& d = set.dialogs[5];
    EXPECT_EQ(d.title, "T");
    EXPECT_EQ((std::vector<SHORT>{d.x, d.y, d.cx, d.cy}), (std::vector<SHORT>{-1, 2, 3, 4}));
    EXPECT_EQ(d.presParams, (std::vector<PresParamTemplate>{{PP_BACKGROUNDCOLOR, {0x33, 0x22, 0x11}}}))
        << "colours are stored blue, green, red";
    ASSERT_EQ(d.items.size(), 2u);
    EXPECT_EQ(d.items[0].className, WC_BUTTON);
    // PRESPARAMS belong to the block they stand in, here the control and above the dialog. A text
    // value is stored with its closing zero.
    EXPECT_EQ(d.items[0].presParams,
              (std::vector<PresParamTemplate>{{PP_FONTNAMESIZE, {'8', '.', 'H', 'e', 'l', 'v', 0}}}));
    EXPECT_EQ(d.items[1].className, "MyClass");
    EXPECT_EQ(set.dialogIncludes[1], "settings");
}

TEST_F(Compiler, EveryFaultNamesItsFileLineAndCause) {
    struct Case {
        std::string script;
        std::string message;
    } cases[] = {
        {"\nFOO 1", "test.rc:2: unknown statement 'FOO'"},
        {"MENU 1\nBEGIN\n MENUITEM \"x\", 70000\nEND", "test.rc:3: item id 70000 is out of range 0 to 65535"},
        {"STRINGTABLE BEGIN\n 1 \"a\"\n 1 \"b\"\nEND", "test.rc:3: string 1 is defined twice"},
        {"STRINGTABLE BEGIN\n UNDEFINED \"a\" END", "test.rc:2: unknown symbol 'UNDEFINED'"},
        {"STRINGTABLE BEGIN\n 1 \"open\nEND", "test.rc:2: string is not closed"},
        {"STRINGTABLE BEGIN 1 \"a\\q\" END", "test.rc:1: unknown escape '\\q' in string"},
        {"STRINGTABLE BEGIN\n 1 \"a\"\n", "test.rc:3: expected END before the end of the file"},
        {"STRINGTABLE BEGIN 1 \"a\" END\nSTRINGTABLE BEGIN 2 \"\xC3\x28\" END",
         "test.rc:2: text is not UTF-8"},
        {"MENU 1 BEGIN MENUITEM \"x\" 2 END", "test.rc:1: expected ',' after the item text, found '2'"},
        {"MENU 1 BEGIN END\nMENU 1 BEGIN END", "test.rc:2: menu 1 is defined twice"},
        {"DLGTEMPLATE 5 BEGIN\nDIALOG \"t\", 6, 0, 0, 1, 1, 0, 0 BEGIN END END",
         "test.rc:2: the DIALOG id differs from its DLGTEMPLATE id 5"},
        {"DLGTEMPLATE 5 BEGIN DIALOG \"t\", 5, 0, 0, 1, 1, 0, 0 BEGIN\nCONTROL \"c\", 1, 0, 0, 1, 1, 3, "
         "0\nEND END",
         "test.rc:2: expected a class name such as WC_BUTTON"},
        {"DLGTEMPLATE 5 BEGIN DIALOG \"t\", 5, 40000, 0, 1, 1, 0, 0 BEGIN END END",
         "test.rc:1: position or size 40000 is out of range -32768 to 32767"},
        {"ACCELTABLE 1 BEGIN\n\"xy\", 1, 1 END",
         "test.rc:2: an accelerator key string must hold one character"},
        {"MENU \"a\" | 2 BEGIN END", "test.rc:1: expected a number for '|', found string \"a\""},
        {"MENU 1 BEGIN\nSUBMENU \"1\", 1 BEGIN SUBMENU \"2\", 2 BEGIN SUBMENU \"3\", 3 BEGIN SUBMENU \"4\", "
         "4 BEGIN\n"
         "SUBMENU \"5\", 5 BEGIN SUBMENU \"6\", 6 BEGIN SUBMENU \"7\", 7 BEGIN SUBMENU \"8\", 8 BEGIN\nEND",
         "test.rc:3: submenus nested too deeply"},
        {"\n#include \"nowhere.h\"", "test.rc:2: cannot find include file 'nowhere.h'"},
        {"#if 1", "test.rc:1: unknown directive '#if'"},
        {"STRINGTABLE BEGIN 1 \"a\" END /* open", "test.rc:1: comment is not closed"},
        {"STRINGTABLE BEGIN 1 = \"a\" END", "test.rc:1: unexpected character '='"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fault(c.script), c.message) << c.script;
}

TEST_F(Compiler, IconFilesAreReadAndTheirFaultsLocated) {
    write("good.icon", "# a comment\ncolor . none\ncolor R FF0000\nimage 2 2 hotspot 1 0\nR.\n.R\n");
    auto set = compile("POINTER 3 \"good.icon\"");
    ASSERT_EQ(set.icons[3].images.size(), 1u);
    // The top row comes first, from left to right. A colour becomes an alpha of 0xFF followed by
    // RRGGBB, and none becomes 0, fully transparent.
    EXPECT_EQ(set.icons[3].images[0], (IconImage{2, 2, 1, 0, {0xFFFF0000u, 0, 0, 0xFFFF0000u}}));

    // The line named is that of the script's statement. The icon's path stays whole because
    // fault() cuts the directory at the start of the message alone.
    EXPECT_EQ(fault("\nPOINTER 3 \"missing.icon\""),
              "test.rc:2: cannot read icon file '" + (dir_ / "missing.icon").string() + "'");
    std::string colors;
    for (char c = 'a'; c <= 'q'; ++c)
        colors += std::string("color ") + c + " 0000" + (c < 'k' ? "0" : "1") +
                  std::string(1, "0123456789"[c % 10]) + "\n";
    struct Case {
        std::string icon;
        std::string message;
    } cases[] = {
        {"color R FF0000\nimage 2 1 hotspot 0 0\nR\n", "bad.icon:3: row of 1 pels, not 2"},
        {"color R FF0000\nimage 1 2 hotspot 0 0\nR\n", "bad.icon:3: the image has 1 rows, not 2"},
        {"image 1 1 hotspot 0 0\nZ\n", "bad.icon:2: no colour for 'Z'"},
        {"color R red\n", "bad.icon:1: colour 'red' is not RRGGBB"},
        {"color R FF0000\nimage 1 1 hotspot 1 0\nR\n", "bad.icon:2: image size or hot spot out of range"},
        {"# nothing\n", "bad.icon:1: the icon has no image"},
        {colors + "image 17 1 hotspot 0 0\nabcdefghijklmnopq\n",
         "bad.icon:19: the image has 17 colours; an icon has at most 16"},
    };
    for (const Case& c : cases) {
        try {
            ReadIconFile(c.icon, "bad.icon");
            ADD_FAILURE() << "accepted: " << c.icon;
        } catch (const RcError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// The build runs the compiler as a program: a bad script must fail that step with its place.
TEST_F(Compiler, TheProgramFailsOnABadScriptAndWritesNothing) {
    fs::path script = write("bad.rc", "STRINGTABLE BEGIN\n  1 \"a\" 1 \"b\"\nEND\n");
    fs::path output = dir_ / "out.img";
    std::string command =
        std::string(MEMOLEAF_RC) + " --image -o " + output.string() + " " + script.string() + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512] = {};
    std::string text;
    while (std::fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    // Called after the output is read to its end. The result is a wait status, from which
    // WEXITSTATUS takes the exit code.
    int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The whole output is compared, standard error included, so an additional line fails too. The
    // path is complete here, as it was on the command line.
    EXPECT_EQ(text, script.string() + ":2: string 1 is defined twice\n");
    EXPECT_FALSE(fs::exists(output));
}

} // namespace
