// form_ui: writes a Qt Designer form (.ui) from the transcribed form table,
// and places uic's code of that form.
//
//   form_ui --form TABLE --sheet SHEET --out FORM.ui
//   form_ui --form TABLE --place UIC_HEADER [--host NAME,...] --out HEADER
//
// Placing: uic builds a stack's pages and a scroll area's contents without a
// parent and moves each finished subtree under its place (addWidget,
// setWidget), which styles the subtree once more under the window's sheet.
// The placed header makes them under their final parents instead, and adds
// setupUi(root, rootStyleSheet), which puts a given sheet on the root in
// place of the form's own, before the first child exists; setupUi(root) keeps
// the form's sheet. A widget named by --host is made under the widget that
// the Ui's hostOf returns (its form parent when hostOf is empty or returns
// that), and goes into its form parent's layout (or stack) only when made
// there: a window that moves it (into a splitter) has it built in place, and
// one that keeps a page out of the window until later can also take the
// page's scroll contents through placeContents and set them then (they are
// made on the page then, outside their areas' own sheets). Every edit
// must match uic's text exactly once, so a change in uic's output stops the
// build.
//
// The table (src/ui/views/ui/main_frame.form) holds one object a line, nested
// by indentation; its head comment gives the notation. The tool checks what
// uic would take silently (unknown attributes, repeated names, a stretch on a
// missing item, a second layout) and fails with the table's line number, so a
// slip in the table stops the build instead of changing the window.
#include <QFile>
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

struct Attr {
    QString key;
    std::optional<QString> value;  // empty for a flag
};

struct Node {
    int line = 0;
    QString name;
    QString cls;
    bool is_layout = false;
    QList<Attr> attrs;
    QList<Attr> item_attrs;  // the @ options of the layout item holding it
    std::vector<std::unique_ptr<Node>> children;
};

struct Custom {
    QString base;
    QString header;
};

[[noreturn]] void fail(int line, const QString& message) {
    throw std::runtime_error(QStringLiteral("line %1: %2").arg(line).arg(message).toStdString());
}

// Splits a line into tokens; a value may be "quoted" (with \n, \t, \" and \\)
// or '' for the empty text.
QList<Attr> tokenize(const QString& text, int line) {
    QList<Attr> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i] == u' ') ++i;
        if (i >= n) break;
        QString key;
        while (i < n && text[i] != u' ' && text[i] != u'=') key += text[i++];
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
        if (i < n && text[i] != u' ') fail(line, QStringLiteral("text glued to the value of %1").arg(key));
        out.push_back({key, value});
    }
    return out;
}

class Reader {
public:
    std::unique_ptr<Node> read(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        std::unique_ptr<Node> root;
        std::vector<std::pair<int, Node*>> stack;  // (indent, node)
        for (int number = 1; number <= lines.size(); ++number) {
            const QString& raw = lines[number - 1];
            const QString trimmed = raw.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(u'#')) continue;
            qsizetype indent = 0;
            while (indent < raw.size() && raw[indent] == u' ') ++indent;
            if (indent % 2 != 0) fail(number, QStringLiteral("indentation is not a multiple of two"));
            QList<Attr> tokens = tokenize(trimmed, number);
            if (tokens.size() < 2) fail(number, QStringLiteral("a name and a class are needed"));
            if (tokens[0].key == u"define") {
                if (indent != 0 || tokens.size() < 3) fail(number, QStringLiteral("bad define"));
                defines_[tokens[1].key] = tokens.mid(2);
                continue;
            }
            if (tokens[0].key == u"custom") {
                if (indent != 0 || tokens.size() != 4) fail(number, QStringLiteral("bad custom"));
                const QString& full = tokens[1].key;
                customs_[full] = {tokens[2].key, tokens[3].key};
                custom_order_.push_back(full);
                short_names_[full.section(QStringLiteral("::"), -1)] = full;
                continue;
            }
            auto node = std::make_unique<Node>();
            node->line = number;
            node->name = tokens[0].key;
            QString cls = tokens[1].key;
            QList<Attr> attrs = tokens.mid(2);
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
            for (const Attr& a : attrs) (a.key.startsWith(u'@') ? node->item_attrs : node->attrs).push_back(a);
            if (!names_.contains(node->name)) {
                names_.insert(node->name, number);
            } else {
                fail(number, QStringLiteral("%1 repeats the name of line %2").arg(node->name).arg(names_[node->name]));
            }

            while (!stack.empty() && stack.back().first >= indent) stack.pop_back();
            Node* raw_node = node.get();
            if (stack.empty()) {
                if (root) fail(number, QStringLiteral("a second root"));
                if (indent != 0) fail(number, QStringLiteral("the root must not be indented"));
                root = std::move(node);
            } else {
                if (stack.back().first + 2 != indent) fail(number, QStringLiteral("indented too deep"));
                Node* parent = stack.back().second;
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

    const QHash<QString, Custom>& customs() const { return customs_; }
    const QStringList& custom_order() const { return custom_order_; }

private:
    QHash<QString, QList<Attr>> defines_;
    QHash<QString, Custom> customs_;
    QStringList custom_order_;
    QHash<QString, QString> short_names_;  // QBorderFrame -> tarvix::ui::QBorderFrame
    QHash<QString, int> names_;
};

// One property of the .ui file: its XML value kind and text.
struct Prop {
    QString kind;  // string, trstring, number, bool, enum, set, size, rect, font, cursor, sizepolicy
    QString value;
    bool stdset = true;
};

// The order in which properties are written (Qt Designer's order of the
// classes' properties); uic keeps it, and it matters where one property
// bounds another (a slider's range before its value).
const QStringList& property_order() {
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
    const char* key;
    const char* property;
    const char* kind;  // string (untranslated), trstring, bool, number, enum, set
    const char* prefix = "";
    bool stdset = true;  // false: a property without a standard setter, set by name
};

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

const SimpleAttr* simple_attr(const QString& key) {
    for (const SimpleAttr& a : kSimpleAttrs)
        if (key == QLatin1String(a.key)) return &a;
    return nullptr;
}

QString alignment(const QString& code, int line) {
    if (code == u"C") return QStringLiteral("Qt::AlignCenter");
    if (code == u"R") return QStringLiteral("Qt::AlignRight|Qt::AlignTrailing|Qt::AlignVCenter");
    if (code == u"L") return QStringLiteral("Qt::AlignLeading|Qt::AlignLeft|Qt::AlignVCenter");
    fail(line, QStringLiteral("unknown alignment %1").arg(code));
}

std::pair<int, int> pair_of(const QString& text, QChar separator, int line) {
    const QStringList parts = text.split(separator);
    bool ok1 = false;
    bool ok2 = false;
    const int a = parts.size() == 2 ? parts[0].toInt(&ok1) : 0;
    const int b = parts.size() == 2 ? parts[1].toInt(&ok2) : 0;
    if (!ok1 || !ok2) fail(line, QStringLiteral("%1 is not two numbers").arg(text));
    return {a, b};
}

class Writer {
public:
    Writer(const Reader& reader, QString sheet) : reader_(reader), sheet_(std::move(sheet)) {}

    QByteArray write(const Node& root) {
        QByteArray out;
        QXmlStreamWriter xml(&out);
        xml.setAutoFormatting(true);
        xml.setAutoFormattingIndent(1);
        xml.writeStartDocument();
        xml.writeStartElement("ui");
        xml.writeAttribute("version", "4.0");
        xml.writeTextElement("class", root.name);
        widget(xml, root);
        if (!reader_.custom_order().isEmpty()) {
            xml.writeStartElement("customwidgets");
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
        if (!groups_.isEmpty()) {
            xml.writeStartElement("buttongroups");
            for (const QString& g : groups_) {
                xml.writeEmptyElement("buttongroup");
                xml.writeAttribute("name", g);
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndDocument();
        return out;
    }

private:
    bool is_frame(const QString& cls) const {
        if (cls == u"QFrame") return true;
        const auto it = reader_.customs().constFind(cls);
        return it != reader_.customs().constEnd() && it->base == u"QFrame";
    }

    QHash<QString, Prop> widget_props(const Node& node, QString* group) {
        QHash<QString, Prop> p;
        QSize min(-1, -1);
        QSize max(-1, -1);
        const int line = node.line;
        auto text = [&](const Attr& a) {
            if (!a.value) fail(line, QStringLiteral("%1 needs a value").arg(a.key));
            return *a.value;
        };
        auto number = [&](const Attr& a) {
            bool ok = false;
            const int v = text(a).toInt(&ok);
            if (!ok) fail(line, QStringLiteral("%1=%2 is not a number").arg(a.key, text(a)));
            return QString::number(v);
        };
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
                p[QString::fromLatin1(simple->property)] = {kind, value, simple->stdset};
            } else if (k == u"geom") {
                const QStringList r = text(a).split(u',');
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
                p["sizePolicy"] = {"sizepolicy", text(a)};
            } else if (k == u"font") {
                p["font"] = {"font", "Segoe UI"};
            } else if (k == u"cursor") {
                if (text(a) != u"hand") fail(line, QStringLiteral("only cursor=hand is known"));
                p["cursor"] = {"cursor", "PointingHandCursor"};
            } else if (k == u"ss") {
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
                if (r.size() != 2 || (r[0].toInt(&ok1), !ok1) || (r[1].toInt(&ok2), !ok2))
                    fail(line, QStringLiteral("range is a..b"));
                p["minimum"] = {"number", r[0]};
                p["maximum"] = {"number", r[1]};
            } else if (k == u"orient") {
                if (text(a) != u"H") fail(line, QStringLiteral("only orient=H is known"));
                p["orientation"] = {"enum", "Qt::Horizontal"};
            } else if (k == u"group") {
                *group = text(a);
            } else {
                fail(line, QStringLiteral("unknown attribute %1").arg(k));
            }
        }
        // One side given: the other keeps Qt's default (0 for the minimum,
        // no limit for the maximum).
        if (min != QSize(-1, -1))
            p["minimumSize"] = {"size", QStringLiteral("%1x%2").arg(qMax(min.width(), 0)).arg(qMax(min.height(), 0))};
        if (max != QSize(-1, -1))
            p["maximumSize"] = {"size", QStringLiteral("%1x%2")
                                            .arg(max.width() < 0 ? 16777215 : max.width())
                                            .arg(max.height() < 0 ? 16777215 : max.height())};
        if (is_frame(node.cls)) {
            if (!p.contains("frameShape")) p["frameShape"] = {"enum", "QFrame::StyledPanel"};
            if (!p.contains("frameShadow")) p["frameShadow"] = {"enum", "QFrame::Raised"};
        }
        return p;
    }

    void property(QXmlStreamWriter& xml, const QString& name, const Prop& prop, int line) {
        xml.writeStartElement("property");
        xml.writeAttribute("name", name);
        if (!prop.stdset) xml.writeAttribute("stdset", "0");
        const QString& v = prop.value;
        if (prop.kind == u"string" || prop.kind == u"trstring") {
            xml.writeStartElement("string");
            if (prop.kind == u"string") xml.writeAttribute("notr", "true");
            xml.writeCharacters(v);
            xml.writeEndElement();
        } else if (prop.kind == u"number" || prop.kind == u"bool" || prop.kind == u"enum" || prop.kind == u"set") {
            xml.writeTextElement(prop.kind, v);
        } else if (prop.kind == u"size") {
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

    void widget(QXmlStreamWriter& xml, const Node& node) {
        if (node.is_layout) fail(node.line, QStringLiteral("a layout where a widget belongs"));
        xml.writeStartElement("widget");
        xml.writeAttribute("class", node.cls);
        xml.writeAttribute("name", node.name);
        QString group;
        const QHash<QString, Prop> props = widget_props(node, &group);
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
            if (!groups_.contains(group)) groups_.push_back(group);
        }
        if (!node.children.empty() && node.children.front()->is_layout) {
            layout(xml, *node.children.front());
        } else {
            if (node.cls == u"QScrollArea" && node.children.size() != 1)
                fail(node.line, QStringLiteral("a scroll area holds one contents widget"));
            if (!node.children.empty() && node.cls != u"QScrollArea" && node.cls != u"QStackedWidget")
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
        QList<int> stretch(static_cast<qsizetype>(node.children.size()), 0);
        bool has_stretch = false;
        for (const Attr& a : node.attrs) {
            const QString v = a.value.value_or(QString());
            if (a.key == u"sp") {
                spacing = v;
            } else if (a.key == u"m") {
                margins = v == u"0" ? QStringList{"0", "0", "0", "0"} : v.split(u',');
                if (margins.size() != 4) fail(node.line, QStringLiteral("m is left,top,right,bottom"));
            } else if (a.key == u"stretch") {
                for (const QString& entry : v.split(u',')) {
                    const auto [index, factor] = pair_of(entry, u':', node.line);
                    if (index < 0 || index >= stretch.size())
                        fail(node.line, QStringLiteral("stretch on item %1 of %2").arg(index).arg(stretch.size()));
                    stretch[index] = factor;
                    has_stretch = true;
                }
            } else {
                fail(node.line, QStringLiteral("unknown layout attribute %1").arg(a.key));
            }
        }
        if (has_stretch) {
            QStringList s;
            for (int f : stretch) s << QString::number(f);
            xml.writeAttribute("stretch", s.join(u','));
        }
        if (spacing) property(xml, "spacing", {"number", *spacing}, node.line);
        static const char* const sides[] = {"leftMargin", "topMargin", "rightMargin", "bottomMargin"};
        for (int i = 0; i < margins.size(); ++i)
            if (margins[i] != u"-1") property(xml, sides[i], {"number", margins[i]}, node.line);
        for (const auto& child : node.children) {
            xml.writeStartElement("item");
            for (const Attr& a : child->item_attrs) {
                if (a.key != u"@align" || !a.value) fail(child->line, QStringLiteral("unknown item option %1").arg(a.key));
                xml.writeAttribute("alignment", "Qt::" + *a.value);
            }
            if (child->is_layout) fail(child->line, QStringLiteral("nested layouts are not used by the form"));
            widget(xml, *child);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }

    const Reader& reader_;
    QString sheet_;
    QStringList groups_;
};

// The pages of stacks and the contents of scroll areas, with the parent
// each is made under: (name, class, parent expression).
void placed_children(const Node& node, std::vector<std::array<QString, 3>>& out) {
    for (const auto& child : node.children) {
        if (node.cls == u"QStackedWidget") out.push_back({child->name, child->cls, node.name});
        if (node.cls == u"QScrollArea") out.push_back({child->name, child->cls, node.name + QStringLiteral("->viewport()")});
        placed_children(*child, out);
    }
}

QString replace_once(const QString& text, const QString& from, const QString& to) {
    const qsizetype at = text.indexOf(from);
    if (at < 0 || text.indexOf(from, at + 1) >= 0)
        throw std::runtime_error("uic's header does not hold exactly one \"" + from.trimmed().toStdString() + "\"");
    return text.left(at) + to + text.mid(at + from.size());
}

// The widget named `name` with the widget that owns the layout holding it.
std::pair<const Node*, const Node*> find_in_layout(const Node& node, const QString& name, const Node* owner) {
    for (const auto& child : node.children) {
        const Node* child_owner = node.is_layout ? owner : &node;
        if (child->name == name && node.is_layout) return {child.get(), owner};
        if (auto found = find_in_layout(*child, name, child_owner); found.first) return found;
    }
    return {nullptr, nullptr};
}

// The scroll areas in `node`'s subtree, each with its contents.
void scroll_areas(const Node& node, std::vector<std::pair<QString, QString>>& out) {
    for (const auto& child : node.children) {
        if (node.cls == u"QScrollArea") out.emplace_back(node.name, child->name);
        scroll_areas(*child, out);
    }
}

// The page named `name` of a stack, with that stack.
std::pair<const Node*, const Node*> find_page(const Node& node, const QString& name) {
    for (const auto& child : node.children) {
        if (child->name == name && node.cls == u"QStackedWidget") return {child.get(), &node};
        if (auto found = find_page(*child, name); found.first) return found;
    }
    return {nullptr, nullptr};
}

QString place(const Node& root, QString header, const QStringList& hosted) {
    std::vector<std::array<QString, 3>> children;
    placed_children(root, children);
    for (const auto& [name, cls, parent] : children) {
        const QString made = QStringLiteral("        %1 = new %2(").arg(name, cls);
        header = replace_once(header, made + QStringLiteral(");\n"), made + parent + QStringLiteral(");\n"));
    }
    for (const QString& name : hosted) {
        auto [node, owner] = find_in_layout(root, name, &root);
        // A stack's page goes into the stack itself.
        const bool page = node == nullptr;
        if (page) std::tie(node, owner) = find_page(root, name);
        if (!node) throw std::runtime_error("--host " + name.toStdString() + ": no widget of that name in a layout or a stack");
        const QString layout = page ? owner->name : owner->children.front()->name;
        header = replace_once(header, QStringLiteral("        %1 = new %2(%3);\n").arg(name, node->cls, owner->name),
                              QStringLiteral("        %1 = new %2(hostOf ? hostOf(QStringLiteral(\"%1\"), %3) : %3);\n")
                                  .arg(name, node->cls, owner->name));
        header = replace_once(header, QStringLiteral("        %1->addWidget(%2);\n").arg(layout, name),
                              QStringLiteral("        if (%2->parentWidget() == %3)\n            %1->addWidget(%2);\n")
                                  .arg(layout, name, owner->name));
        if (!page) continue;
        std::vector<std::pair<QString, QString>> areas;
        scroll_areas(*node, areas);
        for (const auto& [area, contents] : areas) {
            // With placeContents the contents are made on the page itself, outside the
            // area's own sheet, and wait there until placed.
            const auto made = std::find_if(children.begin(), children.end(),
                                           [&wanted = contents](const auto& c) { return c[0] == wanted; });
            if (made == children.end())
                throw std::runtime_error("--host " + name.toStdString() + ": the contents of " + area.toStdString() +
                                         " are not among the form's widgets");
            const QString cls = (*made)[1];
            header = replace_once(header, QStringLiteral("        %1 = new %2(%3->viewport());\n").arg(contents, cls, area),
                                  QStringLiteral("        %1 = new %2(placeContents ? %4 : %3->viewport());\n")
                                      .arg(contents, cls, area, name));
            header = replace_once(header, QStringLiteral("        %1->setWidget(%2);\n").arg(area, contents),
                                  QStringLiteral("        if (placeContents)\n            placeContents(%1, %2);\n"
                                                 "        else\n            %1->setWidget(%2);\n")
                                      .arg(area, contents));
        }
    }
    if (!hosted.isEmpty()) {
        header = replace_once(header, QStringLiteral("class Ui_%1\n{\npublic:\n").arg(root.name),
                              QStringLiteral("class Ui_%1\n{\npublic:\n"
                                             "    // The parent to make a --host widget under, given its form parent.\n"
                                             "    std::function<QWidget *(const QString &name, QWidget *formParent)> hostOf;\n"
                                             "    // Puts the contents of a scroll area on a --host page in, in place of\n"
                                             "    // setWidget (which polishes and lays them out at once); when it is set,\n"
                                             "    // those contents are made on their page, not in their area.\n"
                                             "    std::function<void(QScrollArea *area, QWidget *contents)> placeContents;\n")
                                  .arg(root.name));
        header = replace_once(header, QStringLiteral("#include <QtCore/QVariant>\n"),
                              QStringLiteral("#include <QtCore/QVariant>\n#include <functional>\n"));
    }
    // The root's sheet: uic writes it as one statement that ends its line with "));".
    const QString sheet_call = QStringLiteral("        %1->setStyleSheet(").arg(root.name);
    const qsizetype call = header.indexOf(sheet_call);
    const qsizetype end = call < 0 ? -1 : header.indexOf(QStringLiteral("));\n"), call);
    if (call < 0 || end < 0) throw std::runtime_error("uic's header sets no sheet on the root");
    const QString form_sheet = header.mid(call + sheet_call.size(), end + 1 - call - sheet_call.size());
    header = header.left(call) + sheet_call + QStringLiteral("rootStyleSheet);\n") + header.mid(end + 4);
    const QString head = QStringLiteral("    void setupUi(%1 *%2)\n    {\n").arg(root.cls, root.name);
    return replace_once(header, head,
                        QStringLiteral("    void setupUi(%1 *%2)\n    {\n        setupUi(%2, %3);\n    }\n\n"
                                       "    // The root's sheet given: the sheet the root ends up with, in force\n"
                                       "    // before any child is made.\n"
                                       "    void setupUi(%1 *%2, const QString &rootStyleSheet)\n    {\n")
                            .arg(root.cls, root.name, form_sheet));
}

int usage() {
    std::fputs("usage: form_ui --form TABLE --sheet SHEET --out FORM.ui\n"
               "       form_ui --form TABLE --place UIC_HEADER [--host NAME,...] --out HEADER\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto done = tarvix::tools::check_options(
            argc, argv,
            "--form TABLE --sheet SHEET --out FORM.ui\n"
            "       form_ui --form TABLE --place UIC_HEADER [--host NAME,...] --out HEADER",
            {{"--form", 1}, {"--sheet", 1}, {"--place", 1}, {"--host", 1}, {"--out", 1}}))
        return *done;
    QString form;
    QString sheet_path;
    QString uic_header;
    QStringList hosted;
    QString out;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (flag == "--form") {
            form = value;
        } else if (flag == "--sheet") {
            sheet_path = value;
        } else if (flag == "--place") {
            uic_header = value;
        } else if (flag == "--host") {
            hosted = value.split(u',');
        } else if (flag == "--out") {
            out = value;
        } else {
            return usage();
        }
    }
    if (form.isEmpty() || sheet_path.isEmpty() == uic_header.isEmpty() || out.isEmpty() || argc % 2 == 0) return usage();
    try {
        if (!uic_header.isEmpty()) {
            QFile in(uic_header);
            if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + uic_header.toStdString());
            Reader reader;
            const QByteArray placed = place(*reader.read(form), QString::fromUtf8(in.readAll()), hosted).toUtf8();
            QSaveFile file(out);
            if (!file.open(QIODevice::WriteOnly) || file.write(placed) != placed.size() || !file.commit())
                throw std::runtime_error("cannot write " + out.toStdString());
            return 0;
        }
        QFile sheet_file(sheet_path);
        if (!sheet_file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + sheet_path.toStdString());
        const QString sheet = QString::fromUtf8(sheet_file.readAll());
        Reader reader;
        const std::unique_ptr<Node> root = reader.read(form);
        Writer writer(reader, sheet);
        const QByteArray xml = writer.write(*root);
        QSaveFile file(out);
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit())
            throw std::runtime_error("cannot write " + out.toStdString());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "form_ui: %s: %s\n", form.toLocal8Bit().constData(), e.what());
        return 1;
    }
    return 0;
}
