// form_ui: writes a Qt Designer form (.ui) from the transcribed form table,
// or the form in parts, each compiled by uic.
//
//   form_ui --form TABLE --sheet SHEET --out FORM.ui
//   form_ui --form TABLE --sheet SHEET --parts HEADER --source SOURCE --include NAME --uic UIC --work DIR
//           [--splitters "NAME=WIDGET,... ..."]
//
// The whole form is what Qt Designer and lupdate read. The form in parts is
// what the window is built from (see write_parts): every stack page and
// scroll contents is a form of its own, made under its final parent; the
// widgets named by a splitter are made in a vertical splitter of that name
// at their place; the root's sheet is given by the caller before any child
// exists. Nothing of uic's code is edited: the header holds uic's code of
// each part as uic wrote it, with the class that builds the form from them.
//
// The table (src/ui/views/ui/main_frame.form) holds one object a line, nested
// by indentation; its head comment gives the notation. The tool checks what
// uic would take silently (unknown attributes, repeated names, a stretch on a
// missing item, a second layout) and fails with the table's line number, so a
// slip in the table stops the build instead of changing the window.
#include <QFile>
#include <QProcess>
#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/tool_options.h"

namespace {

// One token of a table line, either `key` or `key=value`. A missing value and an empty one differ:
// `text=''` sets an empty text, while a bare `text` is refused by widget_props() as needing a
// value.
struct Attr {
    QString key;
    std::optional<QString> value;  // empty for a flag
};

// One object of the table, a widget or a layout, owning the objects nested below it.
// Reader::read() builds the tree, wrap_in_splitter() and cut_parts() move nodes within it or out
// of it, and Writer only reads it. The children's order is the order on screen, and the numbers in
// a layout's `stretch` count along it.
struct Node {
    // The table line the node came from, carried along so that checks made long after reading can
    // still name it in fail().
    int line = 0;
    // Unique in the whole table (Reader::read() checks it). The form in parts depends on this,
    // because the widgets of the separate parts end up as members of one class.
    QString name;
    QString cls;
    bool is_layout = false;
    QList<Attr> attrs;
    QList<Attr> item_attrs;  // the @ options of the layout item holding it
    std::vector<std::unique_ptr<Node>> children;
};

// A promoted class as uic needs it: the Qt class it extends and the header to include. The base
// also decides how the tool treats the class, see is_stack() and Writer::is_frame().
struct Custom {
    QString base;
    QString header;
};

// Ends the run by throwing; main() catches it, prints the message and returns 1. As it is marked
// noreturn, a function may finish with a call to it instead of a return, as alignment() does.
[[noreturn]] void fail(int line, const QString& message) {
    throw std::runtime_error(QStringLiteral("line %1: %2").arg(line).arg(message).toStdString());
}

// Splits a line into tokens; a value may be "quoted" (with \n, \t, \" and \\)
// or '' for the empty text.
QList<Attr> tokenize(const QString& text, int line) {
    // For example `ok QPushButton text="a b" checked` gives four tokens: two flags for the name
    // and the class, then text with the value `a b`, then the flag checked.
    QList<Attr> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i] == u' ') ++i;
        if (i >= n) break;
        QString key;
        while (i < n && text[i] != u' ' && text[i] != u'=') key += text[i++];
        // No '=' follows the key, so it is a flag. The name and the class at the start of a line
        // come out this way too, and read() takes them from `key`.
        if (i >= n || text[i] == u' ') {
            out.push_back({key, std::nullopt});
            continue;
        }
        ++i;  // '='
        QString value;
        if (i < n && text[i] == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = text[i++];
                if (c == u'"') {
                    closed = true;
                    break;
                }
                // A backslash takes the next character with it, so \" does not end the text. Apart
                // from \n and \t the character after it stands for itself.
                if (c == u'\\' && i < n) {
                    const QChar e = text[i++];
                    value += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e;
                } else {
                    value += c;
                }
            }
            if (!closed) fail(line, QStringLiteral("unterminated text after %1=").arg(key));
        } else if (text.mid(i, 2) == QStringLiteral("''")) {
            i += 2;
        } else {
            while (i < n && text[i] != u' ') value += text[i++];
        }
        // Catches a value that runs on after its closing quote, as in `text="a"b`. An unquoted
        // value stops at a space or at the end, so it cannot get here.
        if (i < n && text[i] != u' ') fail(line, QStringLiteral("text glued to the value of %1").arg(key));
        out.push_back({key, value});
    }
    return out;
}

// Reads the table into a tree of nodes and keeps the promoted classes it declares. Defines and
// customs are looked up as each line is read, so they must stand above the lines that use them.
// Writer and the part functions ask this object about classes later, so it has to outlive them.
class Reader {
public:
    std::unique_ptr<Node> read(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        std::unique_ptr<Node> root;
        // The chain of open ancestors, the innermost last. The plain pointers stay valid because
        // each node is held by a unique_ptr: moving that pointer into a parent does not move the
        // node.
        std::vector<std::pair<int, Node*>> stack;  // (indent, node)
        for (int number = 1; number <= lines.size(); ++number) {
            const QString& raw = lines[number - 1];
            const QString trimmed = raw.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(u'#')) continue;
            qsizetype indent = 0;
            while (indent < raw.size() && raw[indent] == u' ') ++indent;
            // One level is two spaces. The check of the parent further down relies on it when it
            // asks for exactly two more than the parent's indent.
            if (indent % 2 != 0) fail(number, QStringLiteral("indentation is not a multiple of two"));
            QList<Attr> tokens = tokenize(trimmed, number);
            if (tokens.size() < 2) fail(number, QStringLiteral("a name and a class are needed"));
            if (tokens[0].key == u"define") {
                if (indent != 0 || tokens.size() < 3) fail(number, QStringLiteral("bad define"));
                // The class and its attributes are stored as one list, the class first, which is
                // how a use of the define takes them apart again.
                defines_[tokens[1].key] = tokens.mid(2);
                continue;
            }
            if (tokens[0].key == u"custom") {
                if (indent != 0 || tokens.size() != 4) fail(number, QStringLiteral("bad custom"));
                const QString& full = tokens[1].key;
                customs_[full] = {tokens[2].key, tokens[3].key};
                // Kept beside the hash because a QHash has no stable order, and the form should
                // come out the same at each run.
                custom_order_.push_back(full);
                // The part after the last `::` becomes a short name, so the table can say
                // QBorderFrame where uic needs the full name.
                short_names_[full.section(QStringLiteral("::"), -1)] = full;
                continue;
            }
            auto node = std::make_unique<Node>();
            node->line = number;
            node->name = tokens[0].key;
            QString cls = tokens[1].key;
            QList<Attr> attrs = tokens.mid(2);
            // A define is expanded once: its class may be a short custom name, resolved just
            // below, but not another define. Its attributes come before the line's own, and since
            // a later attribute overwrites an earlier one for the same property, the line
            // overrides the define. With min=120x30 in the define and minw=200 on the line the
            // minimum becomes 200x30.
            if (const auto it = defines_.constFind(cls); it != defines_.constEnd()) {
                cls = it->first().key;
                attrs = it->mid(1) + attrs;
            }
            if (const auto it = short_names_.constFind(cls); it != short_names_.constEnd()) cls = *it;
            if (cls == u"HBox" || cls == u"VBox") {
                node->is_layout = true;
                cls = cls == u"HBox" ? QStringLiteral("QHBoxLayout") : QStringLiteral("QVBoxLayout");
            }
            node->cls = cls;
            // The @ options belong to the layout item around the widget, which is written by the
            // parent layout and not by the widget itself, so they are kept apart here.
            for (const Attr& a : attrs) (a.key.startsWith(u'@') ? node->item_attrs : node->attrs).push_back(a);
            if (!names_.contains(node->name)) {
                names_.insert(node->name, number);
            } else {
                fail(number, QStringLiteral("%1 repeats the name of line %2").arg(node->name).arg(names_[node->name]));
            }

            while (!stack.empty() && stack.back().first >= indent) stack.pop_back();
            // Taken before the node is moved into its parent or into `root`, after which `node` is
            // empty. The lines popped just above were at the same depth or deeper, so what is left
            // on top is the nearest line with less indentation: after indents 0, 2, 4, a line at 2
            // finds the one at 0.
            Node* raw_node = node.get();
            if (stack.empty()) {
                if (root) fail(number, QStringLiteral("a second root"));
                if (indent != 0) fail(number, QStringLiteral("the root must not be indented"));
                root = std::move(node);
            } else {
                // The top of the stack is less indented than this line, but may be more than one
                // level less: a line at 6 below one at 2 has skipped a level.
                if (stack.back().first + 2 != indent) fail(number, QStringLiteral("indented too deep"));
                Node* parent = stack.back().second;
                // This check and the next leave a widget with either one layout or only widgets
                // below it. Writer::widget() counts on that when it looks at the first child alone
                // to tell the two cases apart.
                if (raw_node->is_layout && (parent->is_layout || !parent->children.empty()))
                    fail(number, QStringLiteral("a layout must be its widget's first and only child"));
                if (!raw_node->is_layout && !parent->is_layout && !parent->children.empty() &&
                    parent->children.front()->is_layout)
                    fail(number, QStringLiteral("%1 has a layout; put %2 into it").arg(parent->name, raw_node->name));
                parent->children.push_back(std::move(node));
            }
            stack.emplace_back(indent, raw_node);
        }
        if (!root) throw std::runtime_error("the table holds no form");
        return root;
    }

    // Both return references into this object. They are complete only after read().
    const QHash<QString, Custom>& customs() const { return customs_; }
    const QStringList& custom_order() const { return custom_order_; }

private:
    QHash<QString, QList<Attr>> defines_;
    QHash<QString, Custom> customs_;
    QStringList custom_order_;
    QHash<QString, QString> short_names_;  // QBorderFrame -> tarvix::ui::QBorderFrame
    QHash<QString, int> names_;
};

// A stacked widget, Qt's or a promoted one.
bool is_stack(const Reader& reader, const QString& cls) {
    // The base must be QStackedWidget itself; a custom class that names another custom class as
    // its base is not followed further.
    if (cls == u"QStackedWidget") return true;
    const auto it = reader.customs().constFind(cls);
    return it != reader.customs().constEnd() && it->base == u"QStackedWidget";
}

// One property of the .ui file: its XML value kind and text.
struct Prop {
    // The kind selects the element Writer::property() writes. string and trstring give the same
    // element, but string is marked as not to be translated.
    QString kind;  // string, trstring, number, bool, enum, set, size, rect, font, cursor, sizepolicy
    QString value;
    // False writes stdset="0", which makes uic call setProperty() with the name instead of a
    // setter.
    bool stdset = true;
};

// The order in which properties are written (Qt Designer's order of the
// classes' properties); uic keeps it, and it matters where one property
// bounds another (a slider's range before its value).
const QStringList& property_order() {
    // Writer::widget() walks this list and looks each name up, so a property that is not listed
    // here is not written at all. A new attribute that sets a new property needs an entry here as
    // well.
    static const QStringList order = {
        "enabled", "geometry", "sizePolicy", "minimumSize", "maximumSize", "font", "cursor",
        "mouseTracking", "focusPolicy", "toolTip", "statusTip", "whatsThis", "accessibleName",
        "accessibleDescription", "layoutDirection", "autoFillBackground", "styleSheet", "windowTitle",
        "frameShape", "frameShadow", "lineWidth", "verticalScrollBarPolicy", "horizontalScrollBarPolicy",
        "editTriggers", "showDropIndicator", "dragEnabled", "dragDropMode", "verticalScrollMode",
        "widgetResizable", "currentIndex", "text", "maxLength", "frame", "cursorPosition", "alignment",
        "wordWrap", "indent", "openExternalLinks", "placeholderText", "checkable", "checked", "minimum",
        "maximum", "singleStep", "pageStep", "value", "orientation", "tickPosition", "radius"};
    return order;
}

// Attributes that set one property from their value as it stands (with the
// enumeration's prefix for enum and set kinds).
struct SimpleAttr {
    // The word used in the table, which need not be the property's name: `tr` and `text` both set
    // the text property, once translated and once not, and the later one on a line wins.
    const char* key;
    const char* property;
    const char* kind;  // string (untranslated), trstring, bool, number, enum, set
    const char* prefix = "";
    bool stdset = true;  // false: a property without a standard setter, set by name
};

// Attributes that need more than a prefix and a check of the value, such as range or align, are
// handled in Writer::widget_props(). This table is searched first, so a key found here never
// reaches the branches there.
constexpr SimpleAttr kSimpleAttrs[] = {
    {"mousetrack", "mouseTracking", "bool"},
    {"focus", "focusPolicy", "enum", "Qt::"},
    {"tip", "toolTip", "string"},
    {"trtip", "toolTip", "trstring"},
    {"statustip", "statusTip", "string"},
    {"whatsthis", "whatsThis", "string"},
    {"role", "accessibleName", "string"},
    {"desc", "accessibleDescription", "string"},
    {"ldir", "layoutDirection", "enum", "Qt::"},
    {"autofill", "autoFillBackground", "bool"},
    {"title", "windowTitle", "string"},
    {"shape", "frameShape", "enum", "QFrame::"},
    {"shadow", "frameShadow", "enum", "QFrame::"},
    {"lw", "lineWidth", "number"},
    {"vbar", "verticalScrollBarPolicy", "enum", "Qt::ScrollBar"},
    {"hbar", "horizontalScrollBarPolicy", "enum", "Qt::ScrollBar"},
    {"edittriggers", "editTriggers", "set", "QAbstractItemView::"},
    {"dropindicator", "showDropIndicator", "bool", "", false},
    {"drag", "dragEnabled", "bool"},
    {"dnd", "dragDropMode", "enum", "QAbstractItemView::"},
    {"vscroll", "verticalScrollMode", "enum", "QAbstractItemView::"},
    {"resizable", "widgetResizable", "bool"},
    {"current", "currentIndex", "number"},
    {"text", "text", "string"},
    {"tr", "text", "trstring"},
    {"ph", "placeholderText", "string"},
    {"wrap", "wordWrap", "bool"},
    {"indent", "indent", "number"},
    {"extlinks", "openExternalLinks", "bool"},
    {"checkable", "checkable", "bool"},
    {"checked", "checked", "bool"},
    {"enabled", "enabled", "bool"},
    {"value", "value", "number"},
    {"step", "singleStep", "number"},
    {"page", "pageStep", "number"},
    {"ticks", "tickPosition", "enum", "QSlider::"},
    {"maxlen", "maxLength", "number"},
    {"cursorpos", "cursorPosition", "number"},
    // The promoted frame's own property.
    {"radius", "radius", "number", "", false},
};

// Returns a pointer into the table above, valid for the whole run, or null, which sends
// widget_props() on to the attributes it handles itself.
const SimpleAttr* simple_attr(const QString& key) {
    for (const SimpleAttr& a : kSimpleAttrs)
        if (key == QLatin1String(a.key)) return &a;
    return nullptr;
}

// The three codes differ in the horizontal direction only; each also centres vertically, which is
// part of Qt::AlignCenter for C.
QString alignment(const QString& code, int line) {
    if (code == u"C") return QStringLiteral("Qt::AlignCenter");
    if (code == u"R") return QStringLiteral("Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter");
    if (code == u"L") return QStringLiteral("Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter");
    fail(line, QStringLiteral("unknown alignment %1").arg(code));
}

// Splits text such as 120x30 or 1:2 into its two numbers. Both flags stay false unless there are
// exactly two pieces, so a missing or extra piece ends in the same error as a piece that is no
// number. Negative numbers pass; a caller that cannot take them has to check.
std::pair<int, int> pair_of(const QString& text, QChar separator, int line) {
    const QStringList parts = text.split(separator);
    bool ok1 = false;
    bool ok2 = false;
    const int a = parts.size() == 2 ? parts[0].toInt(&ok1) : 0;
    const int b = parts.size() == 2 ? parts[1].toInt(&ok2) : 0;
    if (!ok1 || !ok2) fail(line, QStringLiteral("%1 is not two numbers").arg(text));
    return {a, b};
}

// Turns a tree of nodes into the XML of a .ui file. write() starts the walk, widget() and layout()
// call each other down the tree, widget_props() translates a widget's attributes and property()
// writes one result. One object can write several forms in turn, as write_parts() does, because
// write() sets the state of the walk anew each time.
class Writer {
public:
    Writer(const Reader& reader, QString sheet) : reader_(reader), sheet_(std::move(sheet)) {}

    // The whole form, or one part of it (`part`: its scroll areas and stacks
    // may be empty, their contents and pages being parts of their own, and
    // the root's sheet is left to the caller), under the class name `cls`.
    QByteArray write(const Node& root, const QString& cls = {}, bool part = false) {
        // Set before the walk starts: widget_props() compares nodes with root_ to find the form's
        // root, and widget() uses part_ to decide whether a scroll area must be empty.
        part_ = part;
        root_ = &root;
        groups_.clear();
        QByteArray out;
        QXmlStreamWriter xml(&out);
        xml.setAutoFormatting(true);
        xml.setAutoFormattingIndent(1);
        xml.writeStartDocument();
        xml.writeStartElement("ui");
        xml.writeAttribute("version", "4.0");
        // uic names its generated class Ui_ followed by this text. write_parts() builds the names
        // of its base classes on that.
        xml.writeTextElement("class", cls.isEmpty() ? root.name : cls);
        widget(xml, root);
        if (!reader_.custom_order().isEmpty()) {
            xml.writeStartElement("customwidgets");
            // Each form gets the full list of promoted classes, used in it or not, so a part needs
            // no search for the ones it holds.
            for (const QString& name : reader_.custom_order()) {
                const Custom& c = reader_.customs()[name];
                xml.writeStartElement("customwidget");
                xml.writeTextElement("class", name);
                xml.writeTextElement("extends", c.base);
                xml.writeTextElement("header", c.header);
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEmptyElement("resources");
        xml.writeEmptyElement("connections");
        // The groups are known only once widget() has passed over the buttons, so this section
        // must come after the walk.
        if (!groups_.isEmpty()) {
            xml.writeStartElement("buttongroups");
            for (const QString& g : groups_) {
                // The attribute that follows still lands on this empty element, since the writer
                // closes it only when something else is written.
                xml.writeEmptyElement("buttongroup");
                xml.writeAttribute("name", g);
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndDocument();
        return out;
    }

    // The button groups met by the last write(), in order of first use. The next write() clears
    // them, so they have to be read in between.
    const QStringList& groups() const { return groups_; }

private:
    // True for QFrame and for classes promoted directly from it. Other Qt classes that derive from
    // QFrame, such as QLabel, are not counted and get no default shape or shadow in
    // widget_props().
    bool is_frame(const QString& cls) const {
        if (cls == u"QFrame") return true;
        const auto it = reader_.customs().constFind(cls);
        return it != reader_.customs().constEnd() && it->base == u"QFrame";
    }

    // Collects the attributes into a map from property name to value, so an attribute given twice
    // leaves one entry, the later. `group` is an output and stays untouched if the widget names no
    // button group.
    QHash<QString, Prop> widget_props(const Node& node, QString* group) {
        QHash<QString, Prop> p;
        // -1 marks a side that was not given. The sides are gathered first and turned into one
        // property after the loop, because minw and minh, or min and minw, can come as separate
        // attributes.
        QSize min(-1, -1);
        QSize max(-1, -1);
        const int line = node.line;
        auto text = [&](const Attr& a) {
            if (!a.value) fail(line, QStringLiteral("%1 needs a value").arg(a.key));
            return *a.value;
        };
        // The value goes through an int and back, so what reaches the file is in plain decimal
        // form: `007` is written as 7.
        auto number = [&](const Attr& a) {
            bool ok = false;
            const int v = text(a).toInt(&ok);
            if (!ok) fail(line, QStringLiteral("%1=%2 is not a number").arg(a.key, text(a)));
            return QString::number(v);
        };
        // A bare flag counts as true, so `checked` and `checked=true` mean the same.
        auto boolean = [&](const Attr& a) {
            if (!a.value) return QStringLiteral("true");
            if (*a.value != u"true" && *a.value != u"false") fail(line, QStringLiteral("%1 is true or false").arg(a.key));
            return *a.value;
        };
        for (const Attr& a : node.attrs) {
            const QString& k = a.key;
            if (const SimpleAttr* simple = simple_attr(k)) {
                const QString kind = QString::fromLatin1(simple->kind);
                const QString value = kind == u"bool"     ? boolean(a)
                                      : kind == u"number" ? number(a)
                                                          : QString::fromLatin1(simple->prefix) + text(a);
                // The prefix is put once in front of the whole value: vbar=AlwaysOff becomes
                // Qt::ScrollBarAlwaysOff, focus=NoFocus becomes Qt::NoFocus.
                p[QString::fromLatin1(simple->property)] = {kind, value, simple->stdset};
            } else if (k == u"geom") {
                const QStringList r = text(a).split(u',');
                // property() reads the four pieces by index without looking at their number again,
                // so the count has to be settled here.
                if (r.size() != 4) fail(line, QStringLiteral("geom is x,y,w,h"));
                p["geometry"] = {"rect", r.join(u',')};
            } else if (k == u"min" || k == u"max") {
                const auto [w, h] = pair_of(text(a), u'x', line);
                (k == u"min" ? min : max) = QSize(w, h);
            } else if (k == u"minw") {
                min.setWidth(number(a).toInt());
            } else if (k == u"minh") {
                min.setHeight(number(a).toInt());
            } else if (k == u"maxw") {
                max.setWidth(number(a).toInt());
            } else if (k == u"maxh") {
                max.setHeight(number(a).toInt());
            } else if (k == u"sizepolicy") {
                // Kept as it stands; property() splits it into its two halves and reports a wrong
                // count, which is one reason it is given the line number.
                p["sizePolicy"] = {"sizepolicy", text(a)};
            } else if (k == u"font") {
                p["font"] = {"font", "Segoe UI"};
            } else if (k == u"cursor") {
                if (text(a) != u"hand") fail(line, QStringLiteral("only cursor=hand is known"));
                p["cursor"] = {"cursor", "PointingHandCursor"};
            } else if (k == u"ss") {
                // In a part the root's sheet is already in force when uic's code runs, set by the
                // generated setupUi() from the caller's argument. Writing it here too would
                // replace the caller's sheet with the form's own. The other values of ss, and
                // @sheet on a widget below the root, are still written.
                if (part_ && &node == root_ && text(a) == u"@sheet") continue;
                p["styleSheet"] = {"string", text(a) == u"@sheet" ? sheet_ : text(a)};
            } else if (k == u"align") {
                p["alignment"] = {"set", alignment(text(a), line)};
            } else if (k == u"disabled") {
                p["enabled"] = {"bool", "false"};
            } else if (k == u"noframe") {
                p["frame"] = {"bool", "false"};
            } else if (k == u"range") {
                const QStringList r = text(a).split(QStringLiteral(".."));
                bool ok1 = false;
                bool ok2 = false;
                // The comma expressions run toInt() first and then test its flag. The size is
                // tested before them, so the pieces are read only if there are two: `0..100` gives
                // minimum 0 and maximum 100, while `5` fails without touching r[1].
                if (r.size() != 2 || (r[0].toInt(&ok1), !ok1) || (r[1].toInt(&ok2), !ok2))
                    fail(line, QStringLiteral("range is a..b"));
                p["minimum"] = {"number", r[0]};
                p["maximum"] = {"number", r[1]};
            } else if (k == u"orient") {
                if (text(a) != u"H" && text(a) != u"V") fail(line, QStringLiteral("orient is H or V"));
                p["orientation"] = {"enum", text(a) == u"H" ? "Qt::Horizontal" : "Qt::Vertical"};
            } else if (k == u"group") {
                *group = text(a);
            } else {
                // uic would pass over or misread a mistyped word without an error, so a word found
                // in no branch stops the build here.
                fail(line, QStringLiteral("unknown attribute %1").arg(k));
            }
        }
        // One side given: the other keeps Qt's default (0 for the minimum,
        // no limit for the maximum).
        if (min != QSize(-1, -1))
            p["minimumSize"] = {"size", QStringLiteral("%1x%2").arg(qMax(min.width(), 0)).arg(qMax(min.height(), 0))};
        // With maxw=200 alone the result is 200x16777215. That height is Qt's QWIDGETSIZE_MAX, its
        // value for an unlimited side. In the same way minh=30 alone gives a minimum of 0x30
        // above.
        if (max != QSize(-1, -1))
            p["maximumSize"] = {"size", QStringLiteral("%1x%2")
                                            .arg(max.width() < 0 ? 16777215 : max.width())
                                            .arg(max.height() < 0 ? 16777215 : max.height())};
        // These defaults are not those of a QFrame made in code, which has no frame. A frame that
        // should show none must say shape=NoFrame in the table.
        if (is_frame(node.cls)) {
            if (!p.contains("frameShape")) p["frameShape"] = {"enum", "QFrame::StyledPanel"};
            if (!p.contains("frameShadow")) p["frameShadow"] = {"enum", "QFrame::Raised"};
        }
        return p;
    }

    // Writes one property element, with the inner elements its kind calls for. `line` serves only
    // the error messages.
    void property(QXmlStreamWriter& xml, const QString& name, const Prop& prop, int line) {
        xml.writeStartElement("property");
        xml.writeAttribute("name", name);
        if (!prop.stdset) xml.writeAttribute("stdset", "0");
        const QString& v = prop.value;
        if (prop.kind == u"string" || prop.kind == u"trstring") {
            xml.writeStartElement("string");
            // uic sets a notr string directly in setupUi() and puts the others into
            // retranslateUi(), so this mark also decides whether a text follows a change of
            // language.
            if (prop.kind == u"string") xml.writeAttribute("notr", "true");
            xml.writeCharacters(v);
            xml.writeEndElement();
        } else if (prop.kind == u"number" || prop.kind == u"bool" || prop.kind == u"enum" || prop.kind == u"set") {
            xml.writeTextElement(prop.kind, v);
        } else if (prop.kind == u"size") {
            // Takes apart the WxH text that widget_props() put together; both sides are filled in
            // there.
            const auto [w, h] = pair_of(v, u'x', line);
            xml.writeStartElement("size");
            xml.writeTextElement("width", QString::number(w));
            xml.writeTextElement("height", QString::number(h));
            xml.writeEndElement();
        } else if (prop.kind == u"rect") {
            const QStringList r = v.split(u',');
            xml.writeStartElement("rect");
            xml.writeTextElement("x", r[0]);
            xml.writeTextElement("y", r[1]);
            xml.writeTextElement("width", r[2]);
            xml.writeTextElement("height", r[3]);
            xml.writeEndElement();
        } else if (prop.kind == u"font") {
            xml.writeStartElement("font");
            xml.writeTextElement("family", v);
            xml.writeEndElement();
        } else if (prop.kind == u"cursor") {
            xml.writeTextElement("cursorShape", v);
        } else if (prop.kind == u"sizepolicy") {
            const QStringList hv = v.split(u',');
            if (hv.size() != 2) fail(line, QStringLiteral("sizepolicy is H,V"));
            xml.writeStartElement("sizepolicy");
            xml.writeAttribute("hsizetype", hv[0]);
            xml.writeAttribute("vsizetype", hv[1]);
            xml.writeTextElement("horstretch", "0");
            xml.writeTextElement("verstretch", "0");
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }

    // Writes a widget with its properties, its button group and what lies below it. The order
    // inside the element is fixed by this function, and the errors raised here are about nesting
    // that Reader::read() allows but the form does not use.
    void widget(QXmlStreamWriter& xml, const Node& node) {
        if (node.is_layout) fail(node.line, QStringLiteral("a layout where a widget belongs"));
        xml.writeStartElement("widget");
        xml.writeAttribute("class", node.cls);
        xml.writeAttribute("name", node.name);
        QString group;
        const QHash<QString, Prop> props = widget_props(node, &group);
        // The walk goes over the fixed order and not over the hash, whose order is arbitrary and
        // could put a slider's value before its range.
        for (const QString& name : property_order())
            if (const auto it = props.constFind(name); it != props.constEnd()) property(xml, name, *it, node.line);
        if (!group.isEmpty()) {
            xml.writeStartElement("attribute");
            xml.writeAttribute("name", "buttonGroup");
            xml.writeStartElement("string");
            xml.writeAttribute("notr", "true");
            xml.writeCharacters(group);
            xml.writeEndElement();
            xml.writeEndElement();
            // A group is shared by several buttons but must be declared once, so it is added at
            // the first button that names it.
            if (!groups_.contains(group)) groups_.push_back(group);
        }
        if (!node.children.empty() && node.children.front()->is_layout) {
            layout(xml, *node.children.front());
        } else {
            // In the whole form the contents widget stands below its area. In a part cut_parts()
            // has taken it out, so a child found here would have missed being made a part of its
            // own.
            if (node.cls == u"QScrollArea" && node.children.size() != (part_ ? 0 : 1))
                fail(node.line, QStringLiteral("a scroll area holds one contents widget"));
            // Scroll areas, stacks and splitters place their children themselves. Below any other
            // widget a layout is required, since nothing else in the form would place the
            // children.
            if (!node.children.empty() && node.cls != u"QScrollArea" && !is_stack(reader_, node.cls) &&
                node.cls != u"QSplitter")
                fail(node.line, QStringLiteral("%1 has children but no layout").arg(node.name));
            for (const auto& child : node.children) widget(xml, *child);
        }
        xml.writeEndElement();
    }

    void layout(QXmlStreamWriter& xml, const Node& node) {
        xml.writeStartElement("layout");
        xml.writeAttribute("class", node.cls);
        xml.writeAttribute("name", node.name);
        std::optional<QString> spacing;
        QStringList margins;
        // One factor for each item, 0 by default. The table names just the items that stretch:
        // `stretch=1:2` in a layout of three items becomes 0,2,0.
        QList<int> stretch(static_cast<qsizetype>(node.children.size()), 0);
        bool has_stretch = false;
        for (const Attr& a : node.attrs) {
            const QString v = a.value.value_or(QString());
            if (a.key == u"sp") {
                spacing = v;
            } else if (a.key == u"m") {
                // A single 0 is short for four zeros. Any other value needs all four sides, and a
                // side of -1 is left out further down, so it keeps the margin of the style.
                margins = v == u"0" ? QStringList{"0", "0", "0", "0"} : v.split(u',');
                if (margins.size() != 4) fail(node.line, QStringLiteral("m is left,top,right,bottom"));
            } else if (a.key == u"stretch") {
                for (const QString& entry : v.split(u',')) {
                    const auto [index, factor] = pair_of(entry, u':', node.line);
                    // uic would accept a list that does not match the items, so an index past the
                    // last item is refused here. This also keeps the write to stretch[index] in
                    // range.
                    if (index < 0 || index >= stretch.size())
                        fail(node.line, QStringLiteral("stretch on item %1 of %2").arg(index).arg(stretch.size()));
                    stretch[index] = factor;
                    has_stretch = true;
                }
            } else {
                fail(node.line, QStringLiteral("unknown layout attribute %1").arg(a.key));
            }
        }
        // An attribute can be written only directly after the start of its element, so this must
        // come before the spacing and margin properties, which open elements of their own.
        if (has_stretch) {
            QStringList s;
            for (int f : stretch) s << QString::number(f);
            xml.writeAttribute("stretch", s.join(u','));
        }
        if (spacing) property(xml, "spacing", {"number", *spacing}, node.line);
        // In the same order as the values of `m`, which are matched to these names by index.
        static const char* const sides[] = {"leftMargin", "topMargin", "rightMargin", "bottomMargin"};
        for (int i = 0; i < margins.size(); ++i)
            if (margins[i] != u"-1") property(xml, sides[i], {"number", margins[i]}, node.line);
        for (const auto& child : node.children) {
            xml.writeStartElement("item");
            for (const Attr& a : child->item_attrs) {
                // The value is the bare name of the flag: @align=AlignTop is written as
                // Qt::AlignTop.
                if (a.key != u"@align" || !a.value) fail(child->line, QStringLiteral("unknown item option %1").arg(a.key));
                xml.writeAttribute("alignment", "Qt::" + *a.value);
            }
            // Reader::read() already refuses a layout directly below a layout, and
            // wrap_in_splitter() puts in a widget, so a tree from the table passes this.
            if (child->is_layout) fail(child->line, QStringLiteral("nested layouts are not used by the form"));
            widget(xml, *child);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }

    // Held by reference, so the Reader must live as long as this object.
    const Reader& reader_;
    QString sheet_;
    QStringList groups_;
    bool part_ = false;
    // Points into the caller's tree and is compared by address only, to recognise the root inside
    // widget_props().
    const Node* root_ = nullptr;
};

// ---- the form in parts ------------------------------------------------------
//
// uic builds a stack's pages and a scroll area's contents without a parent
// and moves each finished subtree into its place (addWidget, setWidget),
// which styles the subtree once more under the window's sheet. So each page
// and each scroll contents is a part of its own: a form of its own for uic,
// whose root the form made of the parts creates under its final parent.

struct Part {
    // Owns the subtree cut out of the form. While cut_parts() is still inside that subtree this is
    // null, and it is filled when the call comes back.
    std::unique_ptr<Node> root;
    QString container;  // the stack or scroll area it goes into
    bool in_stack = false;
    // 0 for a page of a stack in the body, 1 for a scroll contents inside that page, and so on.
    // write_parts() uses it to tell when a page is complete.
    int depth = 0;      // parts it lies in
};

// Wraps the widgets `names`, neighbours in one layout, into a vertical
// splitter `splitter` at the first one's place. The layout's stretch on them
// goes with them (the splitter shares its height by its own sizes), so the
// splitter's item has none.
void wrap_in_splitter(Node& node, const QString& splitter, const QStringList& names) {
    // Searches downwards for the layout that holds the first name. Layouts sit below widgets, so a
    // widget is simply entered, while a layout is first checked for the name and entered if it
    // does not have it.
    for (auto& child : node.children) {
        if (!child->is_layout) {
            wrap_in_splitter(*child, splitter, names);
            continue;
        }
        Node& layout = *child;
        const auto at = std::find_if(layout.children.begin(), layout.children.end(),
                                     [&](const auto& c) { return c->name == names.front(); });
        if (at == layout.children.end()) {
            wrap_in_splitter(layout, splitter, names);
            continue;
        }
        // An index and not the iterator, because the erase below invalidates iterators and the
        // stretch entries count by index as well.
        const auto first = static_cast<int>(at - layout.children.begin());
        for (int i = 0; i < names.size(); ++i) {
            // The names must follow each other in the layout exactly in the order given. The bound
            // is tested first, so a list that runs past the last item is reported and not read.
            if (first + i >= static_cast<int>(layout.children.size()) || layout.children[first + i]->name != names[i])
                throw std::runtime_error("--splitter " + splitter.toStdString() + ": " + names.join(u',').toStdString() +
                                         " are not neighbours in one layout");
        }
        auto split = std::make_unique<Node>();
        split->line = layout.children[first]->line;
        split->name = splitter;
        split->cls = QStringLiteral("QSplitter");
        // Written like an attribute from the table, so widget_props() turns it into the vertical
        // orientation with no special case for splitters.
        split->attrs = {{QStringLiteral("orient"), QStringLiteral("V")}};
        for (int i = 0; i < names.size(); ++i) split->children.push_back(std::move(layout.children[first + i]));
        // The moved children left null pointers behind. All but the first slot are removed, and
        // that one takes the splitter: from a, b, c, d with the names b and c come a, splitter, d.
        layout.children.erase(layout.children.begin() + first + 1, layout.children.begin() + first + names.size());
        layout.children[first] = std::move(split);
        for (Attr& a : layout.attrs) {
            if (a.key != u"stretch" || !a.value) continue;
            QStringList kept;
            for (const QString& entry : a.value->split(u',')) {
                const auto [index, factor] = pair_of(entry, u':', layout.line);
                // Entries of wrapped items are dropped, earlier ones stay, and later ones move up
                // because several items became one. With three names from item 1 on, `0:1,2:3,4:2`
                // becomes `0:1,2:2`: item 2 was wrapped, and item 4 is now 4 - 3 + 1 = 2.
                if (index < first || index >= first + names.size())
                    kept << QStringLiteral("%1:%2").arg(index < first ? index : index - names.size() + 1).arg(factor);
            }
            a.value = kept.join(u',');
        }
        // If just wrapped items had a stretch, the attribute is now empty. It must go, because
        // layout() would try to read the empty text as an index and a factor and fail.
        layout.attrs.removeIf([](const Attr& a) { return a.key == u"stretch" && a.value && a.value->isEmpty(); });
        return;
    }
}

// Cuts the pages and scroll contents out of `node`'s subtree, in the form's
// order (a part before the parts inside it).
void cut_parts(const Reader& reader, Node& node, int depth, std::vector<Part>& out) {
    for (auto& child : node.children) {
        const bool in_stack = is_stack(reader, node.cls);
        if (in_stack || node.cls == u"QScrollArea") {
            // The place is taken before the recursion so that the outer part comes before the
            // inner ones. It is remembered as an index because the recursion may push more parts,
            // and a reference into the vector could then dangle.
            const size_t index = out.size();
            out.push_back({nullptr, node.name, in_stack, depth});
            cut_parts(reader, *child, depth + 1, out);
            // Moved only now, since the recursion just above still worked on the child in its old
            // place.
            out[index].root = std::move(child);
        } else {
            cut_parts(reader, *child, depth, out);
        }
    }
    // What was moved out left null pointers, which the later walks would follow. Once they are
    // gone the stack or scroll area is empty, as Writer expects of a part.
    std::erase_if(node.children, [](const auto& c) { return c == nullptr; });
}

// The widgets below `node` in the form's order.
void widget_order(const Node& node, QStringList& out) {
    // A parent comes before its children, and layouts are passed through without being listed. The
    // node the call starts from is not in the list, so write_parts() gets the form's widgets
    // without its root.
    for (const auto& child : node.children) {
        if (!child->is_layout) out << child->name;
        widget_order(*child, out);
    }
}

// Runs uic on one file and returns the code it prints. The options leave out the automatic
// connection of slots by name and send translated texts through tarvix_form_tr(), which
// write_parts() defines ahead of uic's code. A uic that does not start, crashes, returns an error
// or takes over two minutes ends the build.
QString run_uic(const QString& uic, const QString& ui_file) {
    QProcess process;
    process.start(uic, {QStringLiteral("--no-autoconnection"), QStringLiteral("--translate"),
                        QStringLiteral("tarvix_form_tr"), ui_file});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("uic failed on " + ui_file.toStdString() + ": " +
                                 process.readAllStandardError().toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The C++ text of a string: raw literals, in pieces short enough for every
// compiler, never splitting a character.
QString literal(const QString& text) {
    // The pieces are cut by bytes, since the length of a literal counts in bytes. A cut that would
    // fall on a continuation byte (binary 10xxxxxx) moves back to the start of that character:
    // with a three-byte character starting at byte 7999, the first piece gets 7999 bytes and the
    // second begins with the character. The compiler joins adjacent literals again.
    const QByteArray utf8 = text.toUtf8();
    QString out;
    for (qsizetype at = 0; at < utf8.size();) {
        qsizetype n = std::min<qsizetype>(8000, utf8.size() - at);
        while (at + n < utf8.size() && (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80) --n;
        // A raw literal keeps quotes, backslashes and line breaks as they are, so the text needs
        // no escaping. It must not contain the closing mark itself, which would end the literal
        // early.
        out += QStringLiteral("    R\"tarvix_sheet(") + QString::fromUtf8(utf8.mid(at, n)) + QStringLiteral(")tarvix_sheet\"\n");
        at += n;
    }
    // An empty text produces no pieces, and the generated code still needs an expression in that
    // place.
    return out.isEmpty() ? QStringLiteral("    \"\"\n") : out;
}

// Writes the form in parts: each part's .ui (in `work`), uic's code of them
// all and the form made of them (`header`), and its functions (`source`).
void write_parts(const Reader& reader, std::unique_ptr<Node> root, const QString& sheet,
                 const std::vector<std::pair<QString, QStringList>>& splitters, const QString& uic, const QString& work,
                 const QString& header, const QString& include, const QString& source) {
    const QString form = root->name;
    // The order of the next steps matters. The splitters go in first so that their names are in
    // the widget order, and the order is taken before cut_parts() removes the pages and contents
    // from the tree.
    for (const auto& [splitter, names] : splitters) wrap_in_splitter(*root, splitter, names);
    QStringList order;  // every widget in the form's order
    widget_order(*root, order);
    std::vector<Part> parts;
    cut_parts(reader, *root, 0, parts);
    Writer writer(reader, sheet);
    // The part in which each button group was found. Each part becomes a class of its own that
    // makes its own group objects, so buttons of one group in two parts would no longer exclude
    // each other; such a group is refused.
    QHash<QString, QString> group_part;
    QString code;
    // Writes one part's form file, runs uic on it and appends the result to `code`. The groups are
    // read right after write(), before the next part clears them.
    const auto write_one = [&](const Node& node, const QString& cls, bool as_part) {
        const QByteArray xml = writer.write(node, cls, as_part);
        for (const QString& g : writer.groups()) {
            if (group_part.contains(g))
                throw std::runtime_error("button group " + g.toStdString() + " spans the parts " +
                                         group_part[g].toStdString() + " and " + node.name.toStdString());
            group_part[g] = node.name;
        }
        // The class name is also the file name. The work folder must exist, as QSaveFile does not
        // create it, and the file is committed before uic reads it.
        const QString path = work + u'/' + cls + QStringLiteral(".ui");
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit())
            throw std::runtime_error("cannot write " + path.toStdString());
        code += run_uic(uic, path);
    };
    const QString body = form + QStringLiteral("Body");
    // What remains of the form after the cut, with empty stacks and scroll areas. For a form named
    // Main this is the class Ui_MainBody, and a page named home becomes Ui_Main_home.
    write_one(*root, body, true);
    for (const Part& p : parts) write_one(*p.root, form + u'_' + p.root->name, true);

    QString h;
    h += QStringLiteral("// Written at build by form_ui from the form table: uic's code of each part\n"
                        "// of the form %1, and Ui_%1, the form made of them.\n"
                        "#ifndef TARVIX_UI_%2_H\n#define TARVIX_UI_%2_H\n\n"
                        "#include <QtCore/QCoreApplication>\n#include <QtCore/QString>\n\n"
                        "// The form's captions keep the form's translation context.\n"
                        "inline QString tarvix_form_tr(const char *text, const char *disambiguation)\n{\n"
                        "    return QCoreApplication::translate(\"%1\", text, disambiguation);\n}\n\n")
             .arg(form, form.toUpper());
    h += code;
    // The form's class inherits the classes of the body and of each part, so code that uses the
    // form reaches every widget as a plain member, as with an uncut form. This works because names
    // are unique across the table.
    QStringList bases{QStringLiteral("public Ui_") + body};
    for (const Part& p : parts) bases << QStringLiteral("public Ui_%1_%2").arg(form, p.root->name);
    h += QStringLiteral("\nQT_BEGIN_NAMESPACE\n\nclass Ui_%1 : %2\n{\npublic:\n").arg(form, bases.join(QStringLiteral(",\n    ")));
    // uic takes the root of a form as the argument of setupUi() and makes no member for it, so the
    // roots of the parts are declared here.
    for (const Part& p : parts) h += QStringLiteral("    %1 *%2 = nullptr;\n").arg(p.root->cls, p.root->name);
    h += QStringLiteral(
        "\n    // Under the form's own sheet.\n"
        "    void setupUi(QWidget *%1);\n"
        "    // Under `rootStyleSheet`, in force before the first child is made.\n"
        "    void setupUi(QWidget *%1, const QString &rootStyleSheet);\n"
        "    void retranslateUi(QWidget *%1);\n"
        "};\n\nnamespace Ui {\n    class %1 : public Ui_%1 {};\n} // namespace Ui\n\nQT_END_NAMESPACE\n\n#endif\n")
             .arg(form);

    QString c;
    // The three texts go in by a single arg() call, which replaces all the markers in one pass. A
    // percent sign followed by a digit in the sheet is therefore left alone; separate calls could
    // replace it.
    c += QStringLiteral("// Written at build by form_ui from the form table: the form %1 made of its parts.\n"
                        "#include \"%2\"\n\nnamespace {\nconst char form_sheet[] =\n%3;\n} // namespace\n\n")
             .arg(form, include, literal(sheet));
    // The generated setupUi() sets the sheet and then builds the body, whose stacks and scroll
    // areas must exist before the parts name them as parents. The calls are qualified with the
    // class because each base brings a setupUi() of its own.
    c += QStringLiteral("void Ui_%1::setupUi(QWidget *%1)\n{\n    setupUi(%1, QString::fromUtf8(form_sheet));\n}\n\n"
                        "void Ui_%1::setupUi(QWidget *%1, const QString &rootStyleSheet)\n{\n"
                        "    %1->setStyleSheet(rootStyleSheet);\n"
                        "    Ui_%2::setupUi(%1);\n")
             .arg(form, body);
    // Made in the form's order. A page goes into its stack once it is built
    // (after the parts inside it, as uic does); the stack hides it there
    // unless it is the first. A scroll contents goes into its area before it
    // is filled: the area shows what it is given, and showing a widget
    // styles it and all it holds, so a filled contents of a page not shown
    // would be styled long before the page is. Empty, only the contents
    // itself is styled then, under its name and role, which it takes first.
    std::vector<const Part*> open;
    // `open` holds the pages made but not yet put into their stack, the innermost last. It points
    // into `parts`, which therefore must not change during the loop.
    const auto place_page = [&] {
        c += QStringLiteral("    %1->addWidget(%2);\n").arg(open.back()->container, open.back()->root->name);
        open.pop_back();
    };
    // A part that lies no deeper than the open page shows that the page is complete. For page A
    // (depth 0), a scroll contents in it (depth 1) and page B (depth 0), A stays open while its
    // contents are built and is added to the stack just before B is made. This also keeps the
    // pages in the form's order, on which their indexes depend.
    for (const Part& p : parts) {
        while (!open.empty() && open.back()->depth >= p.depth) place_page();
        const QString& n = p.root->name;
        if (p.in_stack) {
            // The stack is the parent from the start, so the page's widgets are made under the
            // window's sheet and need not be styled again by a move.
            c += QStringLiteral("    %1 = new %2(%3);\n").arg(n, p.root->cls, p.container);
            open.push_back(&p);
        } else {
            // The viewport is the parent that setWidget() would give the contents. With it in
            // place already, no change of parent follows.
            c += QStringLiteral("    %1 = new %2(%3->viewport());\n").arg(n, p.root->cls, p.container);
            c += QStringLiteral("    %1->setObjectName(\"%1\");\n").arg(n);
            for (const Attr& a : p.root->attrs) {
                // uic's code would set these after setWidget(), when the contents has been styled
                // and shown, so they are refused in the table instead of costing another pass.
                if (a.key == u"ss" || a.key == u"font")
                    fail(p.root->line, QStringLiteral("a scroll contents is styled before its %1= would be set").arg(a.key));
                if (a.key == u"role" && a.value)
                    c += QStringLiteral("#if QT_CONFIG(accessibility)\n    %1->setAccessibleName(QString::fromUtf8(%2));\n#endif\n")
                             .arg(n, literal(*a.value).trimmed());
            }
            // From here on the area owns the still empty contents, and the part's setupUi() after
            // it fills the contents in place.
            c += QStringLiteral("    %1->setWidget(%2);\n").arg(p.container, n);
        }
        c += QStringLiteral("    Ui_%1_%2::setupUi(%2);\n").arg(form, n);
    }
    while (!open.empty()) place_page();
    // Made part by part, the widgets were made in another order than the
    // form's, which is the order Tab goes through them.
    c += QStringLiteral("    QWidget *const tabOrder[] = {%1};\n").arg(order.join(QStringLiteral(", ")));
    // Each widget that takes Tab is chained to the one before it, and the others are skipped: with
    // a and c taking Tab and b not, the one call made is setTabOrder(a, c). This has to come after
    // the last part, when all the pointers in the list are set.
    c += QStringLiteral("    QWidget *previous = nullptr;\n"
                        "    for (QWidget *w : tabOrder) {\n"
                        "        if ((w->focusPolicy() & Qt::TabFocus) == 0)\n            continue;\n"
                        "        if (previous != nullptr)\n            QWidget::setTabOrder(previous, w);\n"
                        "        previous = w;\n    }\n");
    // Each part's setupUi() already sets its own texts once. This function calls them all again,
    // for a change of language while the window exists.
    c += QStringLiteral("}\n\nvoid Ui_%1::retranslateUi(QWidget *%1)\n{\n    Ui_%2::retranslateUi(%1);\n").arg(form, body);
    for (const Part& p : parts) c += QStringLiteral("    Ui_%1_%2::retranslateUi(%2);\n").arg(form, p.root->name);
    c += QStringLiteral("}\n");
    // QSaveFile replaces the target only at commit(), so a failed write leaves the previous file
    // as it was.
    QSaveFile hf(header);
    QSaveFile cf(source);
    // Converted first, because write() counts bytes and the length of the QString may differ from
    // that.
    const QByteArray hb = h.toUtf8();
    if (!hf.open(QIODevice::WriteOnly) || hf.write(hb) != hb.size() || !hf.commit())
        throw std::runtime_error("cannot write " + header.toStdString());
    const QByteArray cb = c.toUtf8();
    if (!cf.open(QIODevice::WriteOnly) || cf.write(cb) != cb.size() || !cf.commit())
        throw std::runtime_error("cannot write " + source.toStdString());
}

// Starts without the tool's name, as usage() and check_options() each print it in front. The
// second line has to name the tool itself.
const char* const usage_text =
    "--form TABLE --sheet SHEET --out FORM.ui\n"
    "       form_ui --form TABLE --sheet SHEET --parts HEADER --source SOURCE --include NAME --uic UIC --work DIR\n"
    "               [--splitters \"NAME=WIDGET,... ...\"]";

// Returns the exit status for bad usage, so that main() can print and leave in one statement.
int usage() {
    std::fprintf(stderr, "usage: form_ui %s\n", usage_text);
    return 2;
}

}  // namespace

// Returns 0 once the files are written, 1 when the table, the sheet, uic or a file fails, and 2
// for bad usage. Nothing is written until the arguments and the whole table have been read.
int main(int argc, char** argv) {
    if (const auto done = tarvix::tools::check_options(
            argc, argv, usage_text,
            {{"--form", 1}, {"--sheet", 1}, {"--out", 1}, {"--parts", 1}, {"--source", 1}, {"--include", 1},
             {"--uic", 1}, {"--work", 1}, {"--splitters", 1}}))
        return *done;
    QHash<QString, QString> option;
    // The arguments are read in pairs, and a flag given twice is refused. If the last one has no
    // partner the loop stops before it, and the test of argc below catches it: with complete pairs
    // argc is odd, for example 7 for three pairs and the program's name.
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString flag = QString::fromLocal8Bit(argv[i]);
        if (!flag.startsWith(QStringLiteral("--")) || option.contains(flag)) return usage();
        option[flag] = QString::fromLocal8Bit(argv[i + 1]);
    }
    const QString form = option.value(QStringLiteral("--form"));
    const QString sheet_path = option.value(QStringLiteral("--sheet"));
    const bool parts = option.contains(QStringLiteral("--parts"));
    // The last test asks for exactly one of --parts and --out, since both present or both missing
    // make the two sides equal.
    if (form.isEmpty() || sheet_path.isEmpty() || argc % 2 == 0 || parts == option.contains(QStringLiteral("--out")))
        return usage();
    // These four go with --parts: all are needed with it, and none is accepted without it.
    for (const char* needed : {"--source", "--include", "--uic", "--work"})
        if (parts != option.contains(QString::fromLatin1(needed))) return usage();
    try {
        QFile sheet_file(sheet_path);
        if (!sheet_file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + sheet_path.toStdString());
        const QString sheet = QString::fromUtf8(sheet_file.readAll());
        // Declared before whatever uses it, because the Writer, here or inside write_parts(),
        // keeps a reference to it.
        Reader reader;
        std::unique_ptr<Node> root = reader.read(form);
        if (parts) {
            std::vector<std::pair<QString, QStringList>> splitters;
            // The splitters are separated by spaces and the widgets of one by commas: `split=a,b`
            // puts a and b into a splitter named split. Without the option the list is empty and
            // nothing is wrapped.
            for (const QString& s : option.value(QStringLiteral("--splitters")).split(u' ', Qt::SkipEmptyParts)) {
                const qsizetype eq = s.indexOf(u'=');
                // Refuses an entry with no '=' or no name before it (eq is -1 or 0), and one with
                // nothing after it.
                if (eq <= 0 || eq + 1 >= s.size()) throw std::runtime_error("--splitters: " + s.toStdString() + " is not NAME=WIDGET,...");
                splitters.emplace_back(s.left(eq), s.mid(eq + 1).split(u','));
            }
            write_parts(reader, std::move(root), sheet, splitters, option[QStringLiteral("--uic")],
                        option[QStringLiteral("--work")], option[QStringLiteral("--parts")],
                        option[QStringLiteral("--include")], option[QStringLiteral("--source")]);
            return 0;
        }
        Writer writer(reader, sheet);
        // With the defaults the class takes the root's name and the form counts as whole, so the
        // root's sheet is written into the file and each scroll area must hold its contents.
        const QByteArray xml = writer.write(*root);
        const QString out = option[QStringLiteral("--out")];
        QSaveFile file(out);
        // A short write counts as a failure, and without commit() the old file stays in place.
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit())
            throw std::runtime_error("cannot write " + out.toStdString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "form_ui: %s: %s\n", form.toLocal8Bit().constData(), e.what());
        return 1;
    }
    return 0;
}
