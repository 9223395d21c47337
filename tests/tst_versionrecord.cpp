// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// The Windows version record and icon as a Windows loader would find them:
// the .rc generated from the project's version, compiled by MinGW's windres,
// read back here byte by byte from the .res.
#include "version.h"

#include <QFile>
#include <QImage>
#include <QMap>
#include <QtTest>

#include "huewick.xpm"

namespace {

constexpr quint16 RtIcon = 3;
constexpr quint16 RtGroupIcon = 14;
constexpr quint16 RtVersion = 16;

struct Resource
{
    quint16 type = 0;
    quint16 language = 0;
    QByteArray data;
};

quint16 word(const QByteArray &b, qsizetype at)
{
    if (at + 2 > b.size())
        throw std::runtime_error("read past the end");
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

quint32 dword(const QByteArray &b, qsizetype at)
{
    return word(b, at) | quint32(word(b, at + 2)) << 16;
}

qsizetype align4(qsizetype at)
{
    return (at + 3) & ~qsizetype(3);
}

// A type or name field: 0xFFFF and a number, or a zero-ended UTF-16 string.
qsizetype skipId(const QByteArray &b, qsizetype at, quint16 *number)
{
    if (word(b, at) == 0xFFFF) {
        *number = word(b, at + 2);
        return at + 4;
    }
    *number = 0;
    while (word(b, at) != 0)
        at += 2;
    return at + 2;
}

QList<Resource> readRes(const QByteArray &b)
{
    QList<Resource> out;
    qsizetype at = 0;
    while (at < b.size()) {
        const quint32 dataSize = dword(b, at);
        const quint32 headerSize = dword(b, at + 4);
        Resource r;
        quint16 name = 0;
        qsizetype p = skipId(b, at + 8, &r.type);
        p = align4(skipId(b, p, &name));
        r.language = word(b, p + 6);
        r.data = b.mid(at + headerSize, dataSize);
        if (r.data.size() != qsizetype(dataSize))
            throw std::runtime_error("truncated resource");
        if (dataSize != 0)
            out.append(r);
        at = align4(at + headerSize + dataSize);
    }
    return out;
}

// One node of the version record: length, value length, type, key, value, children.
struct Node
{
    QString key;
    quint16 type = 0;
    QByteArray value;
    QList<Node> children;
};

Node readNode(const QByteArray &b, qsizetype at)
{
    const qsizetype end = at + word(b, at);
    const quint16 valueLength = word(b, at + 2);
    Node n;
    n.type = word(b, at + 4);
    qsizetype p = at + 6;
    while (word(b, p) != 0) {
        n.key += QChar(word(b, p));
        p += 2;
    }
    p = align4(p + 2);
    // Text values count UTF-16 units, binary ones bytes.
    const qsizetype valueBytes = n.type == 1 ? valueLength * 2 : valueLength;
    n.value = b.mid(p, valueBytes);
    p = align4(p + valueBytes);
    while (p < end) {
        n.children.append(readNode(b, p));
        p = align4(p + word(b, p));
    }
    return n;
}

QString text(const QByteArray &utf16)
{
    QString s;
    for (qsizetype i = 0; i + 1 < utf16.size(); i += 2)
        s += QChar(word(utf16, i));
    while (s.endsWith(QChar(0)))
        s.chop(1);
    return s;
}

} // namespace

class TestVersionRecord : public QObject
{
    Q_OBJECT

    QList<Resource> m_resources;
    Node m_version;
    QMap<QString, QString> m_strings;

    const Resource *only(quint16 type)
    {
        const Resource *found = nullptr;
        for (const Resource &r : m_resources) {
            if (r.type == type) {
                if (found)
                    return nullptr;
                found = &r;
            }
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        // Another file of resources (one read back from huewick.exe) when given.
        const QString path = qEnvironmentVariableIsSet("HUEWICK_RES_FILE")
                                 ? qEnvironmentVariable("HUEWICK_RES_FILE")
                                 : QStringLiteral(HUEWICK_RES);
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        try {
            m_resources = readRes(file.readAll());
            const Resource *version = only(RtVersion);
            QVERIFY2(version, "exactly one version record");
            QCOMPARE(version->language, quint16(0x0411));
            m_version = readNode(version->data, 0);
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        QCOMPARE(m_version.key, QStringLiteral("VS_VERSION_INFO"));
        for (const Node &block : std::as_const(m_version.children)) {
            if (block.key != QLatin1String("StringFileInfo"))
                continue;
            QCOMPARE(block.children.size(), 1);
            QCOMPARE(block.children[0].key, QStringLiteral("041104B0"));
            for (const Node &s : block.children[0].children)
                m_strings.insert(s.key, text(s.value));
        }
    }

    void fixedInfo()
    {
        const QByteArray &f = m_version.value;
        QCOMPARE(f.size(), 52);
        QCOMPARE(dword(f, 0), 0xFEEF04BDu);
        const quint32 ms = HUEWICK_VERSION_MAJOR << 16 | HUEWICK_VERSION_MINOR;
        const quint32 ls = HUEWICK_VERSION_PATCH << 16 | HUEWICK_VERSION_TWEAK;
        QCOMPARE(dword(f, 8), ms); // file version
        QCOMPARE(dword(f, 12), ls);
        QCOMPARE(dword(f, 16), ms); // product version
        QCOMPARE(dword(f, 20), ls);
        QCOMPARE(dword(f, 32), 0x4u); // VOS__WINDOWS32
        QCOMPARE(dword(f, 36), 0x1u); // VFT_APP
    }

    void strings_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString version = QStringLiteral(HUEWICK_VERSION);
        QTest::newRow("FileVersion") << "FileVersion" << version;
        QTest::newRow("ProductVersion") << "ProductVersion" << version;
        QTest::newRow("ProductName") << "ProductName"
                                     << "Huewick";
        QTest::newRow("OriginalFilename") << "OriginalFilename"
                                          << "huewick.exe";
        QTest::newRow("FileDescription") << "FileDescription"
                                         << "カラーコードを調べるソフト";
        QTest::newRow("Comments") << "Comments"
                                  << "簡単にカラーコードを調べるられます";
        QTest::newRow("LegalCopyright")
            << "LegalCopyright"
            << "Copyright © 2026 The Huewick developers; GPL-3.0-or-later";
        QTest::newRow("InternalName") << "InternalName"
                                      << "";
        QTest::newRow("LegalTrademarks") << "LegalTrademarks"
                                         << "";
    }

    void strings()
    {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QVERIFY2(m_strings.contains(key), qPrintable(key));
        QCOMPARE(m_strings.value(key), expected);
    }

    void translation()
    {
        for (const Node &block : std::as_const(m_version.children)) {
            if (block.key != QLatin1String("VarFileInfo"))
                continue;
            QCOMPARE(block.children.size(), 1);
            QCOMPARE(block.children[0].key, QStringLiteral("Translation"));
            QCOMPARE(dword(block.children[0].value, 0), 0x04B00411u); // Japanese, UTF-16
            return;
        }
        QFAIL("no VarFileInfo");
    }

    // One 28 x 28 image with a 256-colour palette, named by the icon group.
    void icon()
    {
        const Resource *group = only(RtGroupIcon);
        const Resource *image = only(RtIcon);
        QVERIFY2(group && image, "exactly one icon group and one image");
        const QByteArray &g = group->data;
        QCOMPARE(word(g, 2), quint16(1)); // icon, not cursor
        QCOMPARE(word(g, 4), quint16(1)); // one image
        QCOMPARE(quint8(g[6]), quint8(28));
        QCOMPARE(quint8(g[7]), quint8(28));
        QCOMPARE(word(g, 12), quint16(8)); // bits per pixel
        QCOMPARE(dword(g, 14), quint32(image->data.size()));

        const QByteArray &bmp = image->data;
        QCOMPARE(dword(bmp, 0), 40u);
        QCOMPARE(dword(bmp, 4), 28u);
        QCOMPARE(dword(bmp, 8), 56u); // image and mask
        QCOMPARE(word(bmp, 14), quint16(8));
        QCOMPARE(dword(bmp, 32), 256u);

        // Bottom-up rows of palette indices, each padded to four bytes.
        const QImage picture = QImage(huewick_xpm).convertToFormat(QImage::Format_RGB32);
        const qsizetype pixels = 40 + 256 * 4;
        for (int y = 0; y < 28; ++y) {
            for (int x = 0; x < 28; ++x) {
                const quint8 index = quint8(bmp[pixels + (27 - y) * 28 + x]);
                const qsizetype entry = 40 + index * 4;
                const QRgb colour =
                    qRgb(quint8(bmp[entry + 2]), quint8(bmp[entry + 1]), quint8(bmp[entry]));
                QCOMPARE(colour, picture.pixel(x, y));
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestVersionRecord)
#include "tst_versionrecord.moc"
