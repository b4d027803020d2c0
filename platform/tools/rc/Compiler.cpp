// The resource compiler: reads scripts and headers, checks every statement and builds the set.
#include "platform/tools/rc/Compiler.h"

#include <sstream>

#include "platform/res/ImageFormat.h"
#include "platform/text/Utf8.h"
#include "platform/tools/rc/IconFile.h"
#include "platform/tools/rc/Includes.h"
#include "platform/tools/rc/RcError.h"
#include "platform/tools/rc/Symbols.h"
#include "platform/win/Menus.h"

namespace fs = std::filesystem;

namespace {

// Counts scripts nested below the main one, which has depth 0; headers don't count.
constexpr int MaxIncludeDepth = 16;
// The largest value a USHORT field holds; also the bound for item styles, attributes, accelerator
// keys, commands and flags.
constexpr std::int64_t MaxId = 0xFFFF;

// The code point of a string of one character that a key code can hold (up to U+FFFF), or -1.
std::int64_t singleCharacter(const std::string& s) {
    const std::size_t n = s.empty() ? 0 : utf8::validAt(s, 0);
    // The test n >= 1 turns away the empty string, where n and the size are both 0, and n <= 3
    // turns away four-byte characters, which lie above U+FFFF. "€" gives 0x20AC, "ab" gives -1.
    return n == s.size() && n >= 1 && n <= 3 ? std::int64_t{utf8::decodeAt(s, 0)} : -1;
}

// Recursive-descent parser that fills one resource set in a single pass. Each statement method
// starts after its keyword and consumes its statement to the end. Included scripts run through the
// same object, so they share its symbols, its set and its list of inputs. Errors leave as
// exceptions, so a half-filled set never reaches result(). Use one object for one compilation:
// compile, then result.
class ScriptCompiler {
public:
    explicit ScriptCompiler(const std::vector<fs::path>& includeDirs)
        : includes_(includeDirs, symbols_, inputs_) {}

    // The text is handed in and file is not read here; the name serves for messages, for resolving
    // includes and as the first entry of the inputs.
    void compile(std::string_view text, const fs::path& file) {
        inputs_.push_back(file);
        TokenStream ts(Tokenize(text, file, 1, true), file);
        script(ts, 0);
    }

    // Moves the set and the inputs out, so it can be called only once, after compile.
    RcResult result() { return RcResult{std::move(set_), std::move(inputs_)}; }

private:
    // --- Files and directives --------------------------------------------------------------

    void script(TokenStream& ts, int depth) {
        // Directives and statements are handled strictly in the order they stand. An included
        // script is finished before the statement after its #include is read.
        while (!ts.atEnd()) {
            if (ts.peek().kind == Token::Kind::Directive)
                scriptDirective(ts, depth);
            else
                statement(ts);
        }
    }

    void scriptDirective(TokenStream& ts, int depth) {
        const Token& t = ts.next();
        std::istringstream words(t.text);
        std::string name;
        words >> name;
        if (name == "include")
            includeFile(ts, t, depth);
        else if (name == "define")
            includes_.define(ts.file(), t);
        else if (name != "pragma")
            throw RcError(ts.file(), t.line, "unknown directive '#" + name + "'");
    }

    void includeFile(TokenStream& ts, const Token& t, int depth) {
        bool quoted = false;
        std::string name = Includes::fileName(t.text, quoted);
        if (name.empty()) throw RcError(ts.file(), t.line, "expected a file name after #include");
        auto path = includes_.resolve(name, ts.file(), quoted);
        if (!path) throw RcError(ts.file(), t.line, "cannot find include file '" + name + "'");
        // The extension decides: a .rc file is compiled as a script in place, and anything else
        // goes to the header reader, which adds no statements here.
        if (path->extension() != ".rc") {
            includes_.readHeader(*path);
            return;
        }
        // This also stops a script that includes itself, directly or through others, before the
        // recursion exhausts the stack.
        if (depth >= MaxIncludeDepth) throw RcError(ts.file(), t.line, "includes nested too deeply");
        auto text = ReadTextFile(*path);
        if (!text) throw RcError(ts.file(), t.line, "cannot read '" + path->string() + "'");
        inputs_.push_back(*path);
        TokenStream inner(Tokenize(*text, *path, 1, true), *path);
        script(inner, depth + 1);
    }

    // --- Statements ------------------------------------------------------------------------

    void statement(TokenStream& ts) {
        if (ts.peek().kind != Token::Kind::Ident)
            ts.fail("expected a statement, found '" + ts.peek().text + "'");
        std::string word = ts.peek().text;
        if (ts.acceptWord("STRINGTABLE"))
            stringTable(ts);
        else if (ts.acceptWord("MENU"))
            menu(ts);
        else if (ts.acceptWord("DLGTEMPLATE"))
            dialogTemplate(ts);
        else if (ts.acceptWord("ACCELTABLE"))
            accelTable(ts);
        else if (ts.acceptWord("POINTER"))
            pointer(ts);
        else if (ts.acceptWord("DLGINCLUDE"))
            dialogInclude(ts);
        else
            ts.fail("unknown statement '" + word + "'");
    }

    // The bounds given to integer are what make the cast lossless; without them 65536 would turn
    // into id 0.
    USHORT id(TokenStream& ts, std::string_view what) {
        return static_cast<USHORT>(ts.integer(symbols_, what, 0, MaxId));
    }

    // Adds an empty entry and returns it for the caller to fill. Each kind of resource has its own
    // map, so string 5 and menu 5 can coexist, while a second menu 5 is an error even if it comes
    // from another included script. The reference stays good while parsing goes on, because
    // std::map doesn't move its elements. The caller passes the line it noted before reading the
    // id, so the message points at the definition.
    template <typename Map>
    auto& addOnce(TokenStream& ts, Map& map, USHORT key, std::string_view what, int line) {
        auto [it, added] = map.try_emplace(key);
        if (!added)
            throw RcError(ts.file(), line,
                          std::string(what) + " " + std::to_string(key) + " is defined twice");
        return it->second;
    }

    // Only looks; the caller consumes the closing word or brace itself. Each block loop asks here
    // first, so an unclosed block ends in an error at the end of the file.
    bool atBlockEnd(TokenStream& ts) {
        if (ts.atEnd()) ts.fail("expected END before the end of the file");
        return ts.isIdent("END") || ts.isPunct('}');
    }

    void stringTable(TokenStream& ts) {
        ts.expectWord("BEGIN");
        while (!atBlockEnd(ts)) {
            int line = ts.peek().line;
            USHORT key = id(ts, "string id");
            // The comma between id and text is optional.
            ts.accept(',');
            std::string text = ts.expectString("the text");
            addOnce(ts, set_.strings, key, "string", line) = std::move(text);
        }
        ts.expectWord("END");
    }

    void menu(TokenStream& ts) {
        int line = ts.peek().line;
        USHORT key = id(ts, "menu id");
        MenuTemplate& m = addOnce(ts, set_.menus, key, "menu", line);
        m.id = key;
        if (ts.accept(',')) m.style = static_cast<ULONG>(ts.integer(symbols_, "menu style", 0, 0xFFFFFFFF));
        // The menu's own items are level 1.
        m.items = menuItems(ts, 1);
    }

    // Calls menuItem, which calls back here for a submenu one level deeper. The limit is the one
    // of the resource image format, and a menu may use exactly MaxMenuDepth levels, its top level
    // included.
    std::vector<MenuItemTemplate> menuItems(TokenStream& ts, int depth) {
        if (depth > resimage::MaxMenuDepth) ts.fail("submenus nested too deeply");
        std::vector<MenuItemTemplate> items;
        ts.expectWord("BEGIN");
        while (!atBlockEnd(ts)) {
            if (ts.acceptWord("MENUITEM"))
                items.push_back(menuItem(ts, false, depth));
            else if (ts.acceptWord("SUBMENU"))
                items.push_back(menuItem(ts, true, depth));
            else
                ts.fail("expected MENUITEM, SUBMENU or END, found '" + ts.peek().text + "'");
        }
        ts.expectWord("END");
        return items;
    }

    MenuItemTemplate menuItem(TokenStream& ts, bool submenu, int depth) {
        MenuItemTemplate item;
        // A separator takes no text, id or style from the script, so its fields are fixed here.
        // SUBMENU has no such form.
        if (!submenu && ts.acceptWord("SEPARATOR")) {
            item.id = 0xFFFF;
            item.style = MIS_SEPARATOR;
            item.attribute = MIA_DISABLED;
            return item;
        }
        item.text = ts.expectString("the item text");
        ts.expect(',', "after the item text");
        item.id = id(ts, "item id");
        // A style in the script replaces this default and is not combined with it. An attribute
        // can be given only after a style, since the two are told apart by position.
        item.style = MIS_TEXT;
        if (ts.accept(',')) item.style = static_cast<USHORT>(ts.integer(symbols_, "item style", 0, MaxId));
        if (ts.accept(','))
            item.attribute = static_cast<USHORT>(ts.integer(symbols_, "item attribute", 0, MaxId));
        if (submenu) {
            // Added after the script's own style has been read, so an item with a submenu carries
            // the flag even if the script leaves it out.
            item.style |= MIS_SUBMENU;
            item.submenu = menuItems(ts, depth + 1);
        }
        return item;
    }

    template <typename Rect>
    void rectangle(TokenStream& ts, Rect& r) {
        // Reads x, y, cx, cy, each with the comma before it, so callers must leave that first
        // comma unread. It serves dialogs and controls alike, as both have these four SHORT
        // fields; the bounds match that type.
        for (SHORT* v : {&r.x, &r.y, &r.cx, &r.cy}) {
            ts.expect(',', "before a position or size");
            *v = static_cast<SHORT>(ts.integer(symbols_, "position or size", -32768, 32767));
        }
    }

    // Reads two nested blocks: the outer one of DLGTEMPLATE, which holds exactly one DIALOG, and
    // the inner one with its controls. That is why two END words are expected at the bottom.
    void dialogTemplate(TokenStream& ts) {
        int line = ts.peek().line;
        USHORT key = id(ts, "dialog id");
        DialogTemplate& d = addOnce(ts, set_.dialogs, key, "dialog", line);
        d.id = key;
        ts.expectWord("BEGIN");
        ts.expectWord("DIALOG");
        d.title = ts.expectString("the dialog title");
        ts.expect(',', "after the dialog title");
        // Noted before id() moves past the number, so a mismatch is reported on the right line.
        int idLine = ts.peek().line;
        if (id(ts, "dialog id") != key)
            throw RcError(ts.file(), idLine,
                          "the DIALOG id differs from its DLGTEMPLATE id " + std::to_string(key));
        rectangle(ts, d);
        ts.expect(',', "before the dialog style");
        d.style = static_cast<ULONG>(ts.integer(symbols_, "dialog style", 0, 0xFFFFFFFF));
        ts.expect(',', "before the frame flags");
        d.frameFlags = static_cast<ULONG>(ts.integer(symbols_, "frame flags", 0, 0xFFFFFFFF));
        ts.expectWord("BEGIN");
        // PRESPARAMS and CONTROL may come in any order. Parameters met here belong to the dialog
        // itself; those of a control stand in the control's own block.
        while (!atBlockEnd(ts)) {
            if (ts.acceptWord("PRESPARAMS"))
                d.presParams.push_back(presParam(ts));
            else if (ts.acceptWord("CONTROL"))
                d.items.push_back(control(ts));
            else
                ts.fail("expected CONTROL, PRESPARAMS or END, found '" + ts.peek().text + "'");
        }
        ts.expectWord("END");
        ts.expectWord("END");
    }

    DialogItemTemplate control(TokenStream& ts) {
        DialogItemTemplate c;
        c.text = ts.expectString("the control text");
        ts.expect(',', "after the control text");
        c.id = id(ts, "control id");
        rectangle(ts, c);
        ts.expect(',', "before the control class");
        // The class is an expression, so a symbol can stand for it, but it must come out as a
        // string; a number is refused.
        Value cls = ts.expression(symbols_);
        if (!std::holds_alternative<std::string>(cls)) ts.fail("expected a class name such as WC_BUTTON");
        c.className = std::get<std::string>(cls);
        ts.expect(',', "before the control style");
        c.style = static_cast<ULONG>(ts.integer(symbols_, "control style", 0, 0xFFFFFFFF));
        // The block is optional and may hold nothing but PRESPARAMS.
        if (ts.isIdent("BEGIN") || ts.isPunct('{')) {
            ts.expectWord("BEGIN");
            while (!atBlockEnd(ts)) {
                ts.expectWord("PRESPARAMS");
                c.presParams.push_back(presParam(ts));
            }
            ts.expectWord("END");
        }
        return c;
    }

    PresParamTemplate presParam(TokenStream& ts) {
        PresParamTemplate p;
        p.id = static_cast<ULONG>(ts.integer(symbols_, "presentation parameter", 1, 0xFFFFFFFF));
        ts.expect(',', "after the presentation parameter");
        Value v = ts.expression(symbols_);
        // The type of the value decides its form: a string is stored as its bytes with a closing
        // NUL, a number as a colour.
        if (const auto* s = std::get_if<std::string>(&v)) {
            p.value.assign(s->begin(), s->end());
            p.value.push_back(0);
        } else {
            auto rgb = std::get<std::int64_t>(v);
            // Checked before the split, which would silently drop higher bits. The bytes are
            // stored lowest first, blue, green, red: 0x112233 becomes 33 22 11.
            if (rgb < 0 || rgb > 0xFFFFFF) ts.fail("colour " + std::to_string(rgb) + " is not 0xRRGGBB");
            p.value = {BYTE(rgb), BYTE(rgb >> 8), BYTE(rgb >> 16)};
        }
        return p;
    }

    void accelTable(TokenStream& ts) {
        int line = ts.peek().line;
        USHORT key = id(ts, "accelerator table id");
        AcceleratorTableTemplate& t = addOnce(ts, set_.accelTables, key, "accelerator table", line);
        t.id = key;
        ts.expectWord("BEGIN");
        while (!atBlockEnd(ts))
            t.entries.push_back(accelEntry(ts));
        ts.expectWord("END");
    }

    AcceleratorEntry accelEntry(TokenStream& ts) {
        AcceleratorEntry e;
        // A key is either a string of one character, stored as its code point ("a" gives 0x61), or
        // a number, usually by way of a symbol.
        if (ts.peek().kind == Token::Kind::String) {
            std::int64_t c = singleCharacter(ts.peek().text);
            if (c < 0) ts.fail("an accelerator key string must hold one character");
            ts.next();
            e.key = static_cast<USHORT>(c);
        } else {
            e.key = static_cast<USHORT>(ts.integer(symbols_, "key", 0, MaxId));
        }
        ts.expect(',', "after the key");
        e.command = static_cast<USHORT>(ts.integer(symbols_, "command", 0, MaxId));
        ts.expect(',', "before the accelerator flags");
        // At least one flag value is required; further ones after commas are combined with OR, so
        // their order doesn't matter.
        do
            e.flags |= static_cast<USHORT>(ts.integer(symbols_, "accelerator flags", 0, MaxId));
        while (ts.accept(','));
        return e;
    }

    // A relative name counts from the folder of the script that contains the statement, so an
    // included script in another folder finds its icons beside itself.
    fs::path besideScript(TokenStream& ts, std::string_view what) {
        fs::path name = ts.expectString(what);
        return name.is_absolute() ? name : ts.file().parent_path() / name;
    }

    void pointer(TokenStream& ts) {
        int line = ts.peek().line;
        USHORT key = id(ts, "pointer id");
        fs::path file = besideScript(ts, "the icon file");
        auto text = ReadTextFile(file);
        if (!text) throw RcError(ts.file(), line, "cannot read icon file '" + file.string() + "'");
        // Icon files are listed as inputs too, next to the scripts.
        inputs_.push_back(file);
        IconTemplate& icon = addOnce(ts, set_.icons, key, "pointer", line);
        icon = ReadIconFile(*text, file);
        // Must come after the assignment above, which replaces the whole template, id included.
        icon.id = key;
    }

    void dialogInclude(TokenStream& ts) {
        int line = ts.peek().line;
        USHORT key = id(ts, "dialog include id");
        // The right side of an assignment is evaluated first, so the name is read before the entry
        // is added, and a missing name is reported ahead of a duplicate id.
        addOnce(ts, set_.dialogIncludes, key, "dialog include", line) = ts.expectString("the header name");
    }

    Symbols symbols_;
    std::vector<fs::path> inputs_;
    // Must stay declared below symbols_ and inputs_: members are initialised in this order, and
    // the constructor passes both to it.
    Includes includes_;
    ResourceSet set_;
};

} // namespace

RcResult RcCompileText(std::string_view text, const fs::path& name,
                       const std::vector<fs::path>& includeDirs) {
    // A new compiler for each call, so symbols and resources of one script don't carry over to the
    // next.
    ScriptCompiler compiler(includeDirs);
    compiler.compile(text, name);
    return compiler.result();
}

RcResult RcCompileFile(const fs::path& script, const std::vector<fs::path>& includeDirs) {
    auto text = ReadTextFile(script);
    if (!text) throw RcError(script, 0, "cannot read the script");
    return RcCompileText(*text, script, includeDirs);
}
