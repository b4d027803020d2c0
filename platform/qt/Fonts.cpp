/*
 * Turns a "points.face" string into a QFont in stages. fontFromPresParam splits off the size, has
 * the face resolved and then applies the attributes after it. The face is looked up among the
 * installed families first and in the alias table second, losing style words from its end until
 * something matches. An unreadable size gives the whole default font, an unknown face only its
 * family.
 */
#include "platform/qt/Fonts.h"

#include "platform/win/Win.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <array>
#include <charconv>
#include <optional>

namespace pmqt {
namespace {

enum class Generic { Sans, Serif, Mono, System };

struct Alias {
    const char* face; // lower case
    Generic generic;
};

// PM's bitmap and core outline faces and the names they went by.
constexpr std::array aliases{
    Alias{"helv", Generic::Sans},
    Alias{"helvetica", Generic::Sans},
    Alias{"swiss", Generic::Sans},
    Alias{"arial", Generic::Sans},
    Alias{"tms rmn", Generic::Serif},
    Alias{"times new roman", Generic::Serif},
    Alias{"times roman", Generic::Serif},
    Alias{"roman", Generic::Serif},
    Alias{"courier", Generic::Mono},
    Alias{"courier new", Generic::Mono},
    Alias{"system monospaced", Generic::Mono},
    Alias{"system vio", Generic::Mono},
    Alias{"system proportional", Generic::System},
    Alias{"warpsans", Generic::System},
    Alias{"default", Generic::System},
};

// Metric-compatible clones first: they keep the PM layouts closest; then common screen faces.
QString firstInstalled(std::initializer_list<const char*> families, QFont::StyleHint hint) {
    for (const char* family : families) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) return QString::fromLatin1(family);
    }
    // With none of them installed the style hint decides. QFontInfo tells which family the match
    // ended at, where the QFont itself would only repeat the request.
    QFont probe;
    probe.setStyleHint(hint);
    probe.setFamily(QString());
    return QFontInfo(probe).family();
}

QString genericFamily(Generic generic) {
    switch (generic) {
    case Generic::Sans:
        return firstInstalled({"Nimbus Sans", "Liberation Sans", "DejaVu Sans", "FreeSans"},
                              QFont::SansSerif);
    case Generic::Serif:
        return firstInstalled({"Nimbus Roman", "Liberation Serif", "DejaVu Serif", "FreeSerif"},
                              QFont::Serif);
    case Generic::Mono:
        return firstInstalled({"Nimbus Mono PS", "Liberation Mono", "DejaVu Sans Mono", "FreeMono"},
                              QFont::Monospace);
    case Generic::System: return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }
    return defaultFont().family();
}

std::optional<QString> installedFamily(const QString& face) {
    // Read once, at the first call: a font installed while the program runs is not found here. The
    // comparison ignores case, but the family is returned in the system's own spelling.
    static const QStringList families = systemFontFamilies();
    for (const QString& family : families) {
        if (family.compare(face, Qt::CaseInsensitive) == 0) return family;
    }
    return std::nullopt;
}

std::optional<QString> aliasFamily(const QString& face) {
    // Only the key is lowered, so a table entry with a capital letter would never match.
    const QString key = face.toLower();
    for (const Alias& alias : aliases) {
        if (key == QLatin1String(alias.face)) return genericFamily(alias.generic);
    }
    return std::nullopt;
}

// Applies one attribute word; false when the word is not an attribute.
bool applyAttribute(QFont& font, const QString& word) {
    // "Outline", "regular" and "normal" change nothing but still count as attributes, so that
    // applyFace can peel them off and go on to the face before them.
    const QString w = word.toLower();
    if (w == u"bold")
        font.setBold(true);
    else if (w == u"italic" || w == u"oblique")
        font.setItalic(true);
    else if (w == u"underscore" || w == u"underline")
        font.setUnderline(true);
    else if (w == u"strikeout")
        font.setStrikeOut(true);
    else if (w == u"outline" || w == u"regular" || w == u"normal")
        return true;
    else
        return false;
    return true;
}

std::optional<QString> familyFor(const QString& face) {
    // The order matters: where a face such as Arial is really installed it is used itself, and its
    // alias serves only systems without it.
    if (auto family = installedFamily(face)) return family;
    return aliasFamily(face);
}

// Resolves the face, peeling style words off its end ("WarpSans Bold", "Helv Bold Italic").
void applyFace(QFont& font, QString face) {
    // The whole name is tried before any word is cut, so a family whose own name ends in a style
    // word is found as it stands. Otherwise "Helv Bold Italic" loses "Italic", then "Bold", and
    // "Helv" matches the alias table.
    for (;;) {
        if (auto family = familyFor(face)) {
            font.setFamily(*family);
            return;
        }
        const qsizetype space = face.lastIndexOf(u' ');
        // Styles peeled so far stay on the font: an unknown "Foo Bold" ends as the default family
        // in bold.
        if (space <= 0) return;
        QFont styled = font;
        if (!applyAttribute(styled, face.mid(space + 1))) return;
        font = styled;
        face = face.left(space).trimmed();
    }
}

std::optional<int> pointSize(std::string_view text) {
    int points = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), points);
    // The number must fill the whole text: "12x", " 12", an empty string and a value too big for
    // int are all refused, as are zero and negative sizes.
    if (error != std::errc() || end != text.data() + text.size() || points <= 0) return std::nullopt;
    return points;
}

} // namespace

QFont defaultFont() {
    return QGuiApplication::font();
}

QFont fontFromPresParam(std::string_view value) {
    value = value.substr(0, value.find('\0'));
    // For "10.Helv.Bold" the first dot is at 2, the size is 10, and the rest splits into the face
    // "Helv" and the attribute "Bold". A lone "10" has no dot and gives the default font, its size
    // included.
    const std::size_t dot = value.find('.');
    const auto points = pointSize(value.substr(0, dot));
    if (dot == std::string_view::npos || !points) return defaultFont();

    QFont font = defaultFont();
    font.setPointSize(*points);
    const QStringList parts = QString::fromUtf8(value.substr(dot + 1)).split(u'.');
    applyFace(font, parts.front().trimmed());
    // The result is dropped, so an unknown word here is skipped and the ones after it still apply.
    for (qsizetype i = 1; i < parts.size(); ++i)
        applyAttribute(font, parts[i].trimmed());
    return font;
}

QFont fontOfWindow(HWND hwnd) {
    char value[256] = {};
    const ULONG cb = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof value, value, 0);
    // Nothing set on the window or inherited by it.
    if (cb == 0) return defaultFont();
    return fontFromPresParam(std::string_view(value, cb));
}

QStringList systemFontFamilies() {
    // fontconfig's generic names are aliases, not families; "Family [foundry]" repeats a family.
    static const QStringList generic{QStringLiteral("Sans Serif"), QStringLiteral("Serif"),
                                     QStringLiteral("Monospace")};
    QStringList families;
    for (QString family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family)) continue;
        const qsizetype foundry = family.indexOf(u" [");
        // "Courier [a]" and "Courier [b]" both become "Courier", which is why duplicates are
        // removed after the loop.
        if (foundry > 0) family.truncate(foundry);
        if (!generic.contains(family, Qt::CaseInsensitive)) families.append(family);
    }
    families.removeDuplicates();
    families.sort(Qt::CaseInsensitive);
    return families;
}

QStringList pmFaceNames() {
    return {QStringLiteral("Helv"), QStringLiteral("Tms Rmn"), QStringLiteral("Courier"),
            QStringLiteral("System Proportional")};
}

} // namespace pmqt
