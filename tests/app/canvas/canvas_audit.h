// SPDX-License-Identifier: MIT
// What a player sees on a screen's canvas, item by item, and what is wrong with it: a text,
// picture or control that reaches past the 800 × 500 canvas (and so is cut off), a text hidden
// under another element, a tap target whose middle another element takes or covers, a mark over
// or under a letter (a tone mark, a horn) that runs into another letter of its text, another
// text or a picture drawn over it, or sits on the edge of the picture its label is drawn on.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class MainScaffold;
class QGraphicsItem;

struct CanvasElement {
    enum class Kind {
        Text,    // the rectangle its glyphs paint
        Picture, // asset or network picture, still or animated
        Control, // a control that draws itself (outlined button, field, widget)
        Tap,     // a tap target, drawn or not
    };
    Kind kind;
    QString name;    // the text, the picture's asset, or what the control shows
    QRectF rect;     // canvas units, cut to any scrolling box it lies in
    const QGraphicsItem* item;
    const QGraphicsItem* group; // the placed composition it belongs to (a child of the canvas)
    int order;                  // painting order: higher is drawn later, above
};

struct CanvasFault {
    enum class Problem { Outside, Covered, Mark };
    Problem problem;
    QString element; // kind and name, as the exceptions name it
    QString detail;
};

// The visible elements of the page's canvas, in painting order.
QList<CanvasElement> canvasElements(const MainScaffold& page);
QList<CanvasFault> canvasFaults(const MainScaffold& page);

QString describe(const CanvasElement& element);
