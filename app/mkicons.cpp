// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Huewick developers
//
// Build-time tool: derives every icon file from the one drawn picture,
// huewick.xpm, so the window icon, the desktop icons and the Windows icon
// cannot drift apart.
//
//   mkicons <output dir> <icon name> <size>...
//
// writes <dir>/hicolor/<N>x<N>/apps/<name>.png for each size given,
// <dir>/hicolor/scalable/apps/<name>.svg and <dir>/huewick.ico.
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "huewick.xpm"

namespace {

// The picture: a 4 x 4 grid of 6-pixel tiles on a 28-pixel square, each tile
// followed by a one-pixel shadow line to its right and below.
constexpr int Design = 28;
constexpr int Tiles = 4;
constexpr int Cell = Design / Tiles;
constexpr int Tile = Cell - 1;

struct Grid
{
    QRgb shadow = 0;
    std::array<QRgb, Tiles * Tiles> tile{};
};

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "mkicons: %s\n", what);
    std::exit(1);
}

// Reads the tiles back out of the picture and refuses one that has stopped
// being the grid the other sizes are drawn from.
Grid readGrid(const QImage &picture)
{
    if (picture.size() != QSize(Design, Design))
        fail("huewick.xpm is not 28 x 28");
    Grid grid;
    grid.shadow = picture.pixel(Tile, 0);
    for (int y = 0; y < Design; ++y) {
        for (int x = 0; x < Design; ++x) {
            const bool isShadow = x % Cell == Tile || y % Cell == Tile;
            const QRgb expected =
                isShadow ? grid.shadow : picture.pixel(x / Cell * Cell, y / Cell * Cell);
            if (picture.pixel(x, y) != expected)
                fail("huewick.xpm is no longer a grid of flat tiles with one-pixel shadows");
        }
    }
    for (int i = 0; i < Tiles * Tiles; ++i)
        grid.tile[i] = picture.pixel(i % Tiles * Cell, i / Tiles * Cell);
    return grid;
}

// Cell edges on a square of `size` pixels, rounded so tiles meet exactly.
int edge(int i, int size)
{
    return static_cast<int>(std::lround(double(i) * size / Tiles));
}

QImage draw(const Grid &grid, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(grid.shadow);
    const int shadow = std::max(1, static_cast<int>(std::lround(double(size) / Design)));
    QPainter painter(&image);
    for (int i = 0; i < Tiles * Tiles; ++i) {
        const int x0 = edge(i % Tiles, size), x1 = edge(i % Tiles + 1, size);
        const int y0 = edge(i / Tiles, size), y1 = edge(i / Tiles + 1, size);
        painter.fillRect(x0, y0, x1 - x0 - shadow, y1 - y0 - shadow, QColor(grid.tile[i]));
    }
    return image;
}

QByteArray svg(const Grid &grid)
{
    QByteArray out;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"28\" height=\"28\" "
           "viewBox=\"0 0 28 28\" shape-rendering=\"crispEdges\">\n";
    out += QStringLiteral("  <rect width=\"28\" height=\"28\" fill=\"%1\"/>\n")
               .arg(QColor(grid.shadow).name())
               .toUtf8();
    for (int i = 0; i < Tiles * Tiles; ++i) {
        out +=
            QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%3\" fill=\"%4\"/>\n")
                .arg(i % Tiles * Cell)
                .arg(i / Tiles * Cell)
                .arg(Tile)
                .arg(QColor(grid.tile[i]).name())
                .toUtf8();
    }
    out += "</svg>\n";
    return out;
}

template <typename T> void put(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// The Windows icon is the picture itself, one 28 x 28 image with a
// 256-entry palette, stored as a bottom-up bitmap with an empty mask.
QByteArray ico(const QImage &picture)
{
    // Palette in order of first appearance; exact, unlike Qt's quantising.
    QList<QRgb> palette;
    QImage indexed(picture.size(), QImage::Format_Indexed8);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            qsizetype i = palette.indexOf(c);
            if (i < 0) {
                if (palette.size() == 256)
                    fail("the picture has more than 256 colours");
                i = palette.size();
                palette.append(c);
            }
            indexed.scanLine(y)[x] = uchar(i);
        }
    }
    palette.resize(256, qRgb(0, 0, 0));

    const int w = indexed.width(), h = indexed.height();
    const int xorStride = (w + 3) / 4 * 4;
    const int andStride = ((w + 7) / 8 + 3) / 4 * 4;
    const quint32 bitmapSize = 40 + 256 * 4 + xorStride * h + andStride * h;

    QByteArray out;
    put<quint16>(out, 0); // ICONDIR
    put<quint16>(out, 1);
    put<quint16>(out, 1);
    out.append(char(w)); // ICONDIRENTRY
    out.append(char(h));
    out.append(char(0)); // a full palette counts as 0
    out.append(char(0));
    put<quint16>(out, 1);
    put<quint16>(out, 8);
    put<quint32>(out, bitmapSize);
    put<quint32>(out, 6 + 16);

    put<quint32>(out, 40); // BITMAPINFOHEADER, height covering image and mask
    put<qint32>(out, w);
    put<qint32>(out, 2 * h);
    put<quint16>(out, 1);
    put<quint16>(out, 8);
    put<quint32>(out, 0);
    put<quint32>(out, xorStride * h + andStride * h);
    put<qint32>(out, 0);
    put<qint32>(out, 0);
    put<quint32>(out, 256);
    put<quint32>(out, 0);
    for (QRgb c : palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append(char(0));
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(reinterpret_cast<const char *>(indexed.constScanLine(y)), w);
        row.resize(xorStride, char(0));
        out += row;
    }
    out.append(QByteArray(andStride * h, char(0)));
    return out;
}

void write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        fail(qPrintable(QStringLiteral("cannot write ") + path));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4)
        fail("usage: mkicons <output dir> <icon name> <size>...");
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);

    const QImage picture = QImage(huewick_xpm).convertToFormat(QImage::Format_ARGB32);
    const Grid grid = readGrid(picture);
    if (draw(grid, Design) != picture)
        fail("the drawn 28 x 28 icon differs from the picture");

    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
        if (!ok || size <= 0)
            fail("an icon size is a positive whole number");
        const QString path =
            QStringLiteral("%1/hicolor/%2x%2/apps/%3.png").arg(dir).arg(size).arg(name);
        QDir().mkpath(QFileInfo(path).path());
        if (!draw(grid, size).save(path, "PNG"))
            fail(qPrintable(QStringLiteral("cannot write ") + path));
    }
    write(QStringLiteral("%1/hicolor/scalable/apps/%2.svg").arg(dir, name), svg(grid));
    write(dir + QStringLiteral("/huewick.ico"), ico(picture));
    return 0;
}
