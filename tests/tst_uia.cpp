// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// What a Windows screen reader (Narrator, NVDA) reads of the window: the UI
// Automation tree that Qt's Windows platform hands to the system's UIA core.
// Wine's UIA clients cannot read it (Wine 8.0 has no CUIAutomation, Wine 10
// answers most patterns with E_NOTIMPL), so the test stands where the core
// stands: the functions Qt calls in uiautomationcore.dll lead to the test's
// own, which keep the root provider Qt hands over in answer to WM_GETOBJECT
// and the events Qt raises, and the tree is walked as the core walks it, on
// the GUI thread. Built for Windows only; run under Wine as Windows 10 and
// as Windows 11, in the style Qt picks on each.
#include "formfixture.h"

#include <ole2.h>
#include <uiautomation.h>

#include <cstring>
#include <utility>

namespace {

// A COM reference, released with it.
template <typename T> class Com
{
public:
    Com() = default;
    Com(const Com &other) : p(other.p)
    {
        if (p)
            p->AddRef();
    }
    Com &operator=(Com other)
    {
        std::swap(p, other.p);
        return *this;
    }
    ~Com()
    {
        if (p)
            p->Release();
    }
    static Com adopt(T *raw)
    {
        Com c;
        c.p = raw;
        return c;
    }
    T *get() const { return p; }
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
    T **put()
    {
        *this = Com();
        return &p;
    }
    template <typename U> Com<U> as() const
    {
        Com<U> u;
        if (p)
            p->QueryInterface(__uuidof(U), reinterpret_cast<void **>(u.put()));
        return u;
    }
    // Whether both are the same COM object.
    bool same(IUnknown *other) const
    {
        Com<IUnknown> a = as<IUnknown>(), b;
        if (other)
            other->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void **>(b.put()));
        return a && a.get() == b.get();
    }

private:
    T *p = nullptr;
};

// What Qt gave the system's UIA core while the test stood in for it.
struct Core
{
    Com<IRawElementProviderSimple> root;
    QList<std::pair<Com<IRawElementProviderSimple>, int>>
        events; // a provider, an event or property
} core;

LRESULT WINAPI returnRawElementProvider(HWND, WPARAM, LPARAM, IRawElementProviderSimple *provider)
{
    if (provider)
        provider->AddRef();
    core.root = Com<IRawElementProviderSimple>::adopt(provider);
    return 0;
}
BOOL WINAPI clientsAreListening()
{
    return TRUE;
}
void record(IRawElementProviderSimple *provider, int id)
{
    if (provider)
        provider->AddRef();
    core.events.append({Com<IRawElementProviderSimple>::adopt(provider), id});
}
HRESULT WINAPI raiseAutomationEvent(IRawElementProviderSimple *provider, EVENTID id)
{
    record(provider, id);
    return S_OK;
}
HRESULT WINAPI raisePropertyChanged(IRawElementProviderSimple *provider, PROPERTYID id, VARIANT,
                                    VARIANT)
{
    record(provider, id);
    return S_OK;
}

// Leads every call of the core's function to ours: a jump (movabs rax;
// jmp rax, 12 bytes) over the function's start. Exported functions start
// on 16-byte boundaries, so the jump stays inside the function.
QString redirect(HMODULE core, const char *name, const void *to)
{
    auto *at = reinterpret_cast<unsigned char *>(GetProcAddress(core, name));
    if (!at)
        return QStringLiteral("uiautomationcore.dll has no %1").arg(QLatin1String(name));
    unsigned char jump[12] = {0x48, 0xB8};
    std::memcpy(jump + 2, &to, sizeof to);
    jump[10] = 0xFF;
    jump[11] = 0xE0;
    DWORD was;
    if (!VirtualProtect(at, sizeof jump, PAGE_EXECUTE_READWRITE, &was))
        return QStringLiteral("%1 cannot be written").arg(QLatin1String(name));
    std::memcpy(at, jump, sizeof jump);
    VirtualProtect(at, sizeof jump, was, &was);
    FlushInstructionCache(GetCurrentProcess(), at, sizeof jump);
    return {};
}

// A property as the core reads it: its variant type and value.
struct Property
{
    VARTYPE type = VT_EMPTY;
    QVariant value;
};
Property property(IRawElementProviderSimple *provider, PROPERTYID id)
{
    Property out;
    VARIANT v;
    VariantInit(&v);
    if (FAILED(provider->GetPropertyValue(id, &v)))
        return out;
    out.type = v.vt;
    switch (v.vt) {
    case VT_BSTR:
        out.value = QString::fromWCharArray(v.bstrVal, int(SysStringLen(v.bstrVal)));
        break;
    case VT_I4:
        out.value = int(v.lVal);
        break;
    case VT_INT:
        out.value = int(v.intVal);
        break;
    case VT_BOOL:
        out.value = v.boolVal != VARIANT_FALSE;
        break;
    default:
        break;
    }
    VariantClear(&v);
    return out;
}

struct Element
{
    Com<IRawElementProviderSimple> provider;
    Property type, name, focusable;
    QString describe() const
    {
        return QStringLiteral("\"%1\" (control type %2, variant type %3)")
            .arg(name.value.toString())
            .arg(type.value.toInt())
            .arg(type.type);
    }
};

Element element(const Com<IRawElementProviderSimple> &provider)
{
    Element e;
    e.provider = provider;
    e.type = property(provider.get(), UIA_ControlTypePropertyId);
    e.name = property(provider.get(), UIA_NamePropertyId);
    e.focusable = property(provider.get(), UIA_IsKeyboardFocusablePropertyId);
    return e;
}

// The root and every element below it, as the core navigates them; at most
// a few hundred, should the tree loop.
QList<Element> tree(const Com<IRawElementProviderSimple> &root)
{
    QList<Element> all{element(root)};
    QList<Com<IRawElementProviderFragment>> pending{root.as<IRawElementProviderFragment>()};
    while (!pending.isEmpty() && all.size() < 300) {
        const Com<IRawElementProviderFragment> parent = pending.takeFirst();
        if (!parent)
            continue;
        Com<IRawElementProviderFragment> child;
        parent->Navigate(NavigateDirection_FirstChild, child.put());
        while (child && all.size() < 300) {
            all.append(element(child.as<IRawElementProviderSimple>()));
            pending.append(child);
            Com<IRawElementProviderFragment> next;
            child->Navigate(NavigateDirection_NextSibling, next.put());
            child = next;
        }
    }
    return all;
}

// An element's pattern, as the core asks for it.
template <typename T> Com<T> pattern(const Com<IRawElementProviderSimple> &provider, PATTERNID id)
{
    Com<IUnknown> object;
    if (FAILED(provider->GetPatternProvider(id, object.put())))
        return {};
    return object.as<T>();
}

QString listing(const QList<Element> &elements)
{
    QStringList out;
    for (const Element &e : elements)
        out << e.describe();
    return out.join(QStringLiteral(", "));
}

} // namespace

class TestUia : public QObject
{
    Q_OBJECT
    FormFixture f;
    QList<Element> elements;

    // The one element that matches, or a null provider.
    template <typename Match> Com<IRawElementProviderSimple> one(Match match) const
    {
        Com<IRawElementProviderSimple> found;
        int count = 0;
        for (const Element &e : elements) {
            if (match(e)) {
                found = e.provider;
                ++count;
            }
        }
        return count == 1 ? found : Com<IRawElementProviderSimple>();
    }
    // The one element of that type and name.
    Com<IRawElementProviderSimple> find(int type, const QString &name) const
    {
        return one([&](const Element &e) {
            return e.type.value.toInt() == type && e.name.value.toString() == name;
        });
    }
    // The one element the keyboard reaches of that name.
    Com<IRawElementProviderSimple> focusable(const QString &name) const
    {
        return one([&](const Element &e) {
            return e.focusable.value.toBool() && e.name.value.toString() == name;
        });
    }
    int eventsOn(const Com<IRawElementProviderSimple> &provider, int id) const
    {
        int count = 0;
        for (const auto &[on, what] : core.events)
            count += what == id && provider.same(on.get());
        return count;
    }
    QString focused() const
    {
        const auto root = core.root.as<IRawElementProviderFragmentRoot>();
        Com<IRawElementProviderFragment> focus;
        if (!root || FAILED(root->GetFocus(focus.put())) || !focus)
            return QStringLiteral("(nothing)");
        return element(focus.as<IRawElementProviderSimple>()).name.value.toString();
    }

private slots:
    void initTestCase()
    {
        HMODULE uia = LoadLibraryW(L"uiautomationcore.dll");
        QVERIFY2(uia, "uiautomationcore.dll cannot be loaded");
        for (const auto &[name, to] :
             {std::pair<const char *, const void *>{
                  "UiaReturnRawElementProvider",
                  reinterpret_cast<const void *>(&returnRawElementProvider)},
              {"UiaClientsAreListening", reinterpret_cast<const void *>(&clientsAreListening)},
              {"UiaRaiseAutomationEvent", reinterpret_cast<const void *>(&raiseAutomationEvent)},
              {"UiaRaiseAutomationPropertyChangedEvent",
               reinterpret_cast<const void *>(&raisePropertyChanged)}}) {
            const QString failed = redirect(uia, name, to);
            QVERIFY2(failed.isEmpty(), qUtf8Printable(failed));
        }
    }
    void init()
    {
        QVERIFY(f.open());
        core = Core();
        SendMessageW(reinterpret_cast<HWND>(f.form->winId()), WM_GETOBJECT, 0, UiaRootObjectId);
        QVERIFY2(core.root, "Qt answered WM_GETOBJECT with no UI Automation root");
        elements = tree(core.root);
    }
    void cleanup()
    {
        elements.clear();
        core = Core();
        f.close();
    }

    void elementsRead_data();
    void elementsRead();
    void barsRange_data();
    void barsRange();
    void codeFieldValue();
    void focusOrder_data();
    void focusOrder();
};

void TestUia::elementsRead_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("focusable");

    // The window's focusability is the system's frame's, not the program's.
    QTest::newRow("window") << UIA_WindowControlTypeId << QStringLiteral(" Huewick") << false;
    for (const char *channel : {"R", "G", "B"}) {
        QTest::addRow("label %s", channel)
            << UIA_TextControlTypeId << QString::fromLatin1(channel) << false;
        QTest::addRow("bar %s", channel)
            << UIA_ScrollBarControlTypeId << QString::fromLatin1(channel) << true;
    }
    QTest::newRow("chooser button")
        << UIA_ButtonControlTypeId << QStringLiteral("カラーダイアログ") << true;
    QTest::newRow("copy button") << UIA_ButtonControlTypeId << QStringLiteral("コピー") << true;
    QTest::newRow("swatch") << UIA_GroupControlTypeId << QStringLiteral("色見本") << false;
    QTest::newRow("code field") << UIA_EditControlTypeId << QStringLiteral("カラーコード") << true;
}

// Every element a screen reader announces, once, of its type and name in
// the program's own words, focusable where the keyboard reaches it, its
// control type of the variant type UIA defines (VT_I4).
void TestUia::elementsRead()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(bool, focusable);
    const auto provider = find(type, name);
    QVERIFY2(
        provider,
        qUtf8Printable(QStringLiteral("no one element of type %1 named \"%2\"; the tree holds: %3")
                           .arg(type)
                           .arg(name, listing(elements))));
    const Element e = element(provider);
    QVERIFY2(e.type.type == VT_I4, qUtf8Printable(e.describe()));
    if (type != UIA_WindowControlTypeId) {
        QCOMPARE(e.focusable.type, VARTYPE(VT_BOOL));
        QCOMPARE(e.focusable.value.toBool(), focusable);
    }
}

void TestUia::barsRange_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("name");
    QTest::newRow("R") << 0 << QStringLiteral("R");
    QTest::newRow("G") << 1 << QStringLiteral("G");
    QTest::newRow("B") << 2 << QStringLiteral("B");
}

// Each bar's range and value, as the bar has them, also once a key has
// moved it; the value's change is raised on that bar.
void TestUia::barsRange()
{
    QFETCH(int, bar);
    QFETCH(QString, name);
    const auto provider = find(UIA_ScrollBarControlTypeId, name);
    QVERIFY2(provider, qUtf8Printable(listing(elements)));
    const auto range = pattern<IRangeValueProvider>(provider, UIA_RangeValuePatternId);
    QVERIFY2(range, "the bar offers no RangeValue pattern");
    double minimum = -1, maximum = -1, value = -1;
    QVERIFY(SUCCEEDED(range->get_Minimum(&minimum)));
    QVERIFY(SUCCEEDED(range->get_Maximum(&maximum)));
    QVERIFY(SUCCEEDED(range->get_Value(&value)));
    QCOMPARE(minimum, 0.0);
    QCOMPARE(maximum, 255.0);
    QCOMPARE(value, double(f.bar(bar)->value()));

    f.bar(bar)->setFocus();
    const int before = f.bar(bar)->value();
    QTest::keyClick(f.bar(bar), before > 0 ? Qt::Key_Left : Qt::Key_Right);
    QVERIFY(f.bar(bar)->value() != before);
    QVERIFY(SUCCEEDED(range->get_Value(&value)));
    QCOMPARE(value, double(f.bar(bar)->value()));
    QVERIFY2(eventsOn(provider, UIA_RangeValueValuePropertyId) > 0,
             "no RangeValue change was raised on the bar");
}

// The code field's value is the code, read-only, at start and after a
// change; the change is raised on the field.
void TestUia::codeFieldValue()
{
    const auto provider = find(UIA_EditControlTypeId, QStringLiteral("カラーコード"));
    QVERIFY2(provider, qUtf8Printable(listing(elements)));
    const auto field = pattern<IValueProvider>(provider, UIA_ValuePatternId);
    QVERIFY2(field, "the code field offers no Value pattern");
    BOOL readOnly = FALSE;
    QVERIFY(SUCCEEDED(field->get_IsReadOnly(&readOnly)));
    QVERIFY(readOnly);
    auto value = [&] {
        BSTR text = nullptr;
        if (FAILED(field->get_Value(&text)))
            return QStringLiteral("(no value)");
        const QString out = QString::fromWCharArray(text, int(SysStringLen(text)));
        SysFreeString(text);
        return out;
    };
    QCOMPARE(value(), f.code());

    f.bar(0)->setFocus();
    f.bar(0)->setValue(255);
    core.events.clear();
    QTest::keyClick(f.bar(0), Qt::Key_Left);
    QCOMPARE(f.code().left(3), QStringLiteral("#fe"));
    QCOMPARE(value(), f.code());
    QVERIFY2(eventsOn(provider, UIA_Text_TextChangedEventId) > 0,
             "no text change was raised on the code field");
}

void TestUia::focusOrder_data()
{
    QTest::addColumn<bool>("backwards");
    QTest::newRow("Tab") << false;
    QTest::newRow("Shift+Tab") << true;
}

// Tab visits R, G, B, the chooser button, the code field and the copy
// button, then R again; Shift+Tab the other way. Each step is the focus UIA
// is told of.
void TestUia::focusOrder()
{
    QFETCH(bool, backwards);
    QStringList order{QStringLiteral("R"),
                      QStringLiteral("G"),
                      QStringLiteral("B"),
                      QStringLiteral("カラーダイアログ"),
                      QStringLiteral("カラーコード"),
                      QStringLiteral("コピー"),
                      QStringLiteral("R")};
    if (backwards)
        std::reverse(order.begin(), order.end());
    f.ui().ScrollBar1->setFocus();
    QCOMPARE(focused(), QStringLiteral("R"));
    QStringList visited{focused()};
    for (int step = 1; step < order.size(); ++step) {
        core.events.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        visited << focused();
        const auto now = focusable(visited.last());
        QVERIFY2(
            now && eventsOn(now, UIA_AutomationFocusChangedEventId) > 0,
            qUtf8Printable(QStringLiteral("no focus change raised on \"%1\"").arg(visited.last())));
    }
    QCOMPARE(visited, order);
}

QTEST_MAIN(TestUia)
#include "tst_uia.moc"
