// SPDX-License-Identifier: MIT
// Gaussian-like blur of a premultiplied ARGB image (three box passes each way), for soft
// shadows and glows.
#pragma once

#include <QImage>

void blurImage(QImage& image, int radius);
