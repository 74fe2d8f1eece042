// SPDX-License-Identifier: MIT
#include "platform/image_blur.h"

#include <vector>

namespace {

// One box pass along a row or column of `count` pixels `stride` apart.
void boxPass(QRgb* first, int count, int stride, int radius, std::vector<QRgb>& scratch)
{
    // The pass overwrites its own input, so it reads from this copy; otherwise pixels that still
    // have to leave the window would already be averaged.
    scratch.resize(count);
    for (int i = 0; i < count; ++i)
        scratch[i] = first[i * stride];
    const int window = 2 * radius + 1;
    int a = 0, r = 0, g = 0, b = 0;
    auto add = [&](QRgb p, int sign) {
        a += sign * qAlpha(p);
        r += sign * qRed(p);
        g += sign * qGreen(p);
        b += sign * qBlue(p);
    };
    // The sums start as the window around pixel 0. Places outside the line add nothing, yet the
    // divisor stays the full window, so edges fade as if bordered by transparency. With radius 1,
    // alphas 0, 0, 255, 0, 0 become 0, 85, 85, 85, 0.
    for (int i = -radius; i <= radius; ++i)
        if (i >= 0 && i < count)
            add(scratch[i], 1);
    for (int i = 0; i < count; ++i) {
        first[i * stride] = qRgba(r / window, g / window, b / window, a / window);
        const int leaving = i - radius;
        const int entering = i + radius + 1;
        if (leaving >= 0)
            add(scratch[leaving], -1);
        if (entering < count)
            add(scratch[entering], 1);
    }
}

} // namespace

void blurImage(QImage& image, int radius)
{
    if (radius < 1 || image.isNull())
        return;
    // Averaging needs premultiplied colours: with straight ones, the hidden colour of transparent
    // pixels would bleed in. The caller's image keeps this format afterwards.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes of a third of the radius approach a Gaussian.
    const int box = qMax(1, radius / 3);
    const int width = image.width();
    const int height = image.height();
    const int rowStride = image.bytesPerLine() / 4;
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    std::vector<QRgb> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height; ++y)
            boxPass(pixels + y * rowStride, width, 1, box, scratch);
        for (int x = 0; x < width; ++x)
            boxPass(pixels + x, height, rowStride, box, scratch);
    }
}
