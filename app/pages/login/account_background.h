// SPDX-License-Identifier: MIT
// The background of the account screens: new_account_bg.png, a quarter turn about its centre,
// covering the whole canvas at opacity 0.7.
#pragma once

class PictureItem;
class QGraphicsItem;

PictureItem* accountBackground(QGraphicsItem* canvas);
