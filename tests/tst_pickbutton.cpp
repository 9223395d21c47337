// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The screen pick's button in the system's chooser, laid out on dialogs of
// the test's own that carry the chooser's control IDs: where each control
// goes, the Tab order, the height kept when the dialog sizes itself, and no
// button at all, the dialog untouched, where a control it is laid out from
// is missing or its text does not fit; and a picked colour given to a
// chooser whatever its fields held. Windows only (wine_unit).
#include "pickbutton_win.h"

#include <QtTest>

#include <windows.h>

#include <colordlg.h>
#include <dlgs.h>
#include <oleacc.h>

#include <vector>

namespace {

// A control of a dialog template, in dialog units.
struct Item
{
    int id;
    const wchar_t *className;
    const wchar_t *text;
    short x, y, cx, cy;
};

// The chooser's controls that the layout reads, where Windows' basic and
// full form put them, and two of the full form's fields: red above the
// define button's row, blue beside it.
std::vector<Item> chooserItems(short defineWidth = 140)
{
    return {
        {COLOR_MIX, L"BUTTON", L"&Define Custom Colors >>", 4, 150, defineWidth, 14},
        {IDOK, L"BUTTON", L"OK", 4, 166, 44, 14},
        {IDCANCEL, L"BUTTON", L"Cancel", 52, 166, 44, 14},
        {pshHelp, L"BUTTON", L"&Help", 100, 166, 44, 14},
        {COLOR_RED, L"EDIT", L"0", 270, 120, 18, 12},
        {COLOR_GREEN, L"EDIT", L"0", 270, 136, 18, 12},
        {COLOR_BLUE, L"EDIT", L"0", 270, 152, 18, 12},
        {COLOR_ADD, L"BUTTON", L"&Add to Custom Colors", 152, 166, 140, 14},
    };
}

// An in-memory dialog template of the items, in the dialog font Windows'
// chooser has.
std::vector<WORD> dialogTemplate(const std::vector<Item> &items)
{
    std::vector<WORD> t;
    const auto put = [&t](const void *data, std::size_t bytes) {
        const auto *words = static_cast<const WORD *>(data);
        t.insert(t.end(), words, words + bytes / sizeof(WORD));
    };
    const auto text = [&t](const wchar_t *s) {
        for (; *s; ++s)
            t.push_back(WORD(*s));
        t.push_back(0);
    };
    DLGTEMPLATE head = {};
    head.style = WS_POPUP | WS_CAPTION | DS_SETFONT | DS_MODALFRAME;
    head.cdit = WORD(items.size());
    head.cx = 300;
    head.cy = 186;
    put(&head, sizeof head);
    t.push_back(0); // no menu
    t.push_back(0); // the dialog class
    text(L"Color");
    t.push_back(8);
    text(L"MS Shell Dlg");
    for (const Item &item : items) {
        if (t.size() % 2)
            t.push_back(0); // each item on a DWORD
        DLGITEMTEMPLATE i = {};
        i.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        i.x = item.x;
        i.y = item.y;
        i.cx = item.cx;
        i.cy = item.cy;
        i.id = WORD(item.id);
        put(&i, sizeof i);
        text(item.className);
        text(item.text);
        t.push_back(0); // no creation data
    }
    return t;
}

INT_PTR CALLBACK plainDialog(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// As Wine's chooser does: SETRGBSTRING ignored, and the colour set from the
// red, green and blue fields as each changes.
COLORREF chooserColour = 0;
INT_PTR CALLBACK fieldsDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE &&
        (LOWORD(wParam) == COLOR_RED || LOWORD(wParam) == COLOR_GREEN ||
         LOWORD(wParam) == COLOR_BLUE)) {
        const auto field = [dialog](int id) {
            return BYTE(GetDlgItemInt(dialog, id, nullptr, FALSE));
        };
        chooserColour = RGB(field(COLOR_RED), field(COLOR_GREEN), field(COLOR_BLUE));
        return TRUE;
    }
    return FALSE;
}

// As the system's chooser does: its hook sees each message first.
INT_PTR CALLBACK hookedDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return INT_PTR(pickbutton::hook(dialog, message, wParam, lParam));
}

struct Dialog
{
    HWND hwnd = nullptr;
    explicit Dialog(const std::vector<Item> &items, DLGPROC proc = plainDialog)
    {
        const std::vector<WORD> t = dialogTemplate(items);
        hwnd = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                          reinterpret_cast<LPCDLGTEMPLATEW>(t.data()), nullptr,
                                          proc, 0);
    }
    ~Dialog()
    {
        if (hwnd)
            DestroyWindow(hwnd);
    }
    RECT rectOf(int id) const
    {
        RECT r = {};
        GetWindowRect(GetDlgItem(hwnd, id), &r);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT *>(&r), 2);
        return r;
    }
    int height() const
    {
        RECT r;
        GetWindowRect(hwnd, &r);
        return r.bottom - r.top;
    }
    int children() const
    {
        int n = 0;
        for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            ++n;
        return n;
    }
};

bool operator==(const RECT &a, const RECT &b)
{
    return EqualRect(&a, &b);
}

QString textOf(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return QString::fromWCharArray(text);
}

} // namespace

class TestPickButton : public QObject
{
    Q_OBJECT
private slots:
    void laidOutFromTheControls();
    void heightKept();
    void addedWithout_data();
    void addedWithout();
    void noButton_data();
    void noButton();
    void buttonNotMade();
    void colourInTheFields_data();
    void colourInTheFields();
    void accessibleName();
};

// The button takes the define button's row; that button, what is below it
// in its column and everything from OK's row on move down by a row, the
// fields beside it stay, and the dialog grows by the row.
void TestPickButton::laidOutFromTheControls()
{
    Dialog d(chooserItems());
    QVERIFY(d.hwnd);
    const RECT define = d.rectOf(COLOR_MIX), ok = d.rectOf(IDOK);
    const RECT red = d.rectOf(COLOR_RED), blue = d.rectOf(COLOR_BLUE);
    const RECT cancel = d.rectOf(IDCANCEL), add = d.rectOf(COLOR_ADD);
    const int height = d.height(), row = ok.top - define.top;

    HWND button = pickbutton::add(d.hwnd);
    QVERIFY(button);
    QCOMPARE(GetDlgCtrlID(button), pickbutton::Id);
    QCOMPARE(textOf(button), QStringLiteral("スクリーンの色を取得(&P)"));
    QVERIFY(d.rectOf(pickbutton::Id) == define);
    const auto moved = [row](RECT r) {
        OffsetRect(&r, 0, row);
        return r;
    };
    QVERIFY(d.rectOf(COLOR_MIX) == moved(define));
    QVERIFY(d.rectOf(IDOK) == moved(ok));
    QVERIFY(d.rectOf(IDCANCEL) == moved(cancel));
    QVERIFY(d.rectOf(COLOR_ADD) == moved(add));
    QVERIFY(d.rectOf(COLOR_RED) == red);
    QVERIFY(d.rectOf(COLOR_BLUE) == blue);
    QCOMPARE(d.height(), height + row);
    // Just before the define button in the Tab order, as it stands above it,
    // in the dialog's font.
    QCOMPARE(GetWindow(GetDlgItem(d.hwnd, COLOR_MIX), GW_HWNDPREV), button);
    QCOMPARE(GetNextDlgTabItem(d.hwnd, button, FALSE), GetDlgItem(d.hwnd, COLOR_MIX));
    QCOMPARE(SendMessageW(button, WM_GETFONT, 0, 0), SendMessageW(d.hwnd, WM_GETFONT, 0, 0));
}

// A dialog that sizes itself back to its own height, as Wine's chooser does
// when its full form opens, keeps the row.
void TestPickButton::heightKept()
{
    Dialog d(chooserItems(), hookedDialog);
    QVERIFY(d.hwnd);
    HWND button = GetDlgItem(d.hwnd, pickbutton::Id);
    QVERIFY(button);
    const int grown = d.height();
    RECT frame;
    GetWindowRect(d.hwnd, &frame);
    const int row = d.rectOf(IDOK).top - d.rectOf(COLOR_MIX).top;
    SetWindowPos(d.hwnd, nullptr, 0, 0, frame.right - frame.left + 100, grown - row,
                 SWP_NOMOVE | SWP_NOZORDER);
    QCOMPARE(d.height(), grown);
    RECT client;
    GetClientRect(d.hwnd, &client);
    QVERIFY(d.rectOf(IDOK).bottom <= client.bottom);
    // Taller stays taller.
    SetWindowPos(d.hwnd, nullptr, 0, 0, frame.right - frame.left, grown + 40,
                 SWP_NOMOVE | SWP_NOZORDER);
    QCOMPARE(d.height(), grown + 40);

    // A change of DPI: once Windows has moved the controls, the height fits
    // them again, the margin below kept.
    for (int id : {IDOK, IDCANCEL, pshHelp, COLOR_ADD}) {
        const RECT r = d.rectOf(id);
        SetWindowPos(GetDlgItem(d.hwnd, id), nullptr, r.left, r.top + 60, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
    RECT suggested;
    GetWindowRect(d.hwnd, &suggested);
    SendMessageW(d.hwnd, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    QTRY_COMPARE(d.height(), grown + 60);
}

void TestPickButton::noButton_data()
{
    QTest::addColumn<int>("missing");
    QTest::addColumn<int>("defineWidth");
    QTest::newRow("no define button") << COLOR_MIX << 140;
    QTest::newRow("no OK") << IDOK << 140;
    QTest::newRow("text does not fit") << 0 << 30;
}

void TestPickButton::addedWithout_data()
{
    QTest::addColumn<int>("missing");
    QTest::newRow("Cancel") << IDCANCEL;
    QTest::newRow("Help") << pshHelp;
    QTest::newRow("Add to Custom Colors") << COLOR_ADD;
}

// The layout reads only the define button and OK: a chooser without the
// others, as a later Windows may lay it out, still gets the button.
void TestPickButton::addedWithout()
{
    QFETCH(int, missing);
    std::vector<Item> items;
    for (const Item &item : chooserItems()) {
        if (item.id != missing)
            items.push_back(item);
    }
    Dialog d(items);
    QVERIFY(d.hwnd);
    const RECT define = d.rectOf(COLOR_MIX), ok = d.rectOf(IDOK);
    const int height = d.height(), row = ok.top - define.top;
    QVERIFY(pickbutton::add(d.hwnd));
    QVERIFY(d.rectOf(pickbutton::Id) == define);
    QCOMPARE(d.rectOf(IDOK).top, ok.top + row);
    QCOMPARE(d.height(), height + row);
}

// Where the dialog is not the chooser it expects, there is no button and
// nothing of the dialog moves.
void TestPickButton::noButton()
{
    QFETCH(int, missing);
    QFETCH(int, defineWidth);
    std::vector<Item> items;
    for (const Item &item : chooserItems(short(defineWidth))) {
        if (item.id != missing)
            items.push_back(item);
    }
    Dialog d(items, hookedDialog);
    QVERIFY(d.hwnd);
    QVERIFY(!GetDlgItem(d.hwnd, pickbutton::Id));
    QCOMPARE(d.children(), int(items.size()));
    Dialog plain(items);
    QCOMPARE(d.height(), plain.height());
    for (const Item &item : items)
        QVERIFY2(d.rectOf(item.id) == plain.rectOf(item.id), qPrintable(QString::number(item.id)));
}

void TestPickButton::colourInTheFields_data()
{
    QTest::addColumn<int>("heldRed");
    QTest::addColumn<int>("heldGreen");
    QTest::addColumn<int>("heldBlue");
    QTest::newRow("other values") << 0 << 0 << 0;
    QTest::newRow("one channel the same") << 18 << 0 << 0;
    // The fields left at the last confirmed colour, and a basic colour
    // clicked since: the chooser's colour is the well's, not the fields'.
    QTest::newRow("the picked colour already") << 18 << 171 << 52;
}

// Refuses every window the thread makes, as a system out of window handles
// or desktop heap would.
LRESULT CALLBACK refuseWindows(int code, WPARAM wParam, LPARAM lParam)
{
    return code == HCBT_CREATEWND ? 1 : CallNextHookEx(nullptr, code, wParam, lParam);
}

// Where the button cannot be made, the dialog is left as it was: nothing
// moved, and no taller.
void TestPickButton::buttonNotMade()
{
    Dialog d(chooserItems());
    Dialog plain(chooserItems());
    QVERIFY(d.hwnd && plain.hwnd);
    HHOOK hook = SetWindowsHookExW(WH_CBT, refuseWindows, nullptr, GetCurrentThreadId());
    QVERIFY(hook);
    HWND button = pickbutton::add(d.hwnd);
    UnhookWindowsHookEx(hook);
    QVERIFY(!button);
    QVERIFY(!GetDlgItem(d.hwnd, pickbutton::Id));
    QCOMPARE(d.height(), plain.height());
    for (const Item &item : chooserItems())
        QVERIFY2(d.rectOf(item.id) == plain.rectOf(item.id), qPrintable(QString::number(item.id)));
}

// A picked colour lands in the chooser's red, green and blue fields, which
// set its colour where its SETRGBSTRING message does not, whatever they
// held before.
void TestPickButton::colourInTheFields()
{
    QFETCH(int, heldRed);
    QFETCH(int, heldGreen);
    QFETCH(int, heldBlue);
    Dialog d(chooserItems(), fieldsDialog);
    QVERIFY(d.hwnd);
    SetDlgItemInt(d.hwnd, COLOR_RED, UINT(heldRed), FALSE);
    SetDlgItemInt(d.hwnd, COLOR_GREEN, UINT(heldGreen), FALSE);
    SetDlgItemInt(d.hwnd, COLOR_BLUE, UINT(heldBlue), FALSE);
    chooserColour = RGB(255, 128, 128);
    pickbutton::setColour(d.hwnd, RGB(18, 171, 52));
    QCOMPARE(GetDlgItemInt(d.hwnd, COLOR_RED, nullptr, FALSE), 18u);
    QCOMPARE(GetDlgItemInt(d.hwnd, COLOR_GREEN, nullptr, FALSE), 171u);
    QCOMPARE(GetDlgItemInt(d.hwnd, COLOR_BLUE, nullptr, FALSE), 52u);
    QCOMPARE(chooserColour, RGB(18, 171, 52));
}

// A screen reader announces the button as a push button, by its text.
void TestPickButton::accessibleName()
{
    Dialog d(chooserItems());
    HWND button = pickbutton::add(d.hwnd);
    QVERIFY(button);
    IAccessible *accessible = nullptr;
    QCOMPARE(AccessibleObjectFromWindow(button, DWORD(OBJID_CLIENT), __uuidof(IAccessible),
                                        reinterpret_cast<void **>(&accessible)),
             S_OK);
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    QCOMPARE(accessible->get_accName(self, &name), S_OK);
    const QString spoken = QString::fromWCharArray(name);
    SysFreeString(name);
    VARIANT role;
    VariantInit(&role);
    QCOMPARE(accessible->get_accRole(self, &role), S_OK);
    accessible->Release();
    QCOMPARE(spoken, QStringLiteral("スクリーンの色を取得(P)"));
    QCOMPARE(role.vt, VARTYPE(VT_I4));
    // Windows' proxy for push buttons says so; Wine 8's gives every
    // control a plain client's role.
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
    if (role.lVal != ROLE_SYSTEM_PUSHBUTTON)
        QVERIFY2(wine && role.lVal == ROLE_SYSTEM_CLIENT, qPrintable(QString::number(role.lVal)));
}

QTEST_MAIN(TestPickButton)
#include "tst_pickbutton.moc"
