// SPDX-License-Identifier: MIT
// The name and description of the pet's animal kind on a board, with a tile for its first
// video. Name and description follow the pet; the tile is chosen when the screen is made.
#pragma once

#include "components/main_scaffold.h"
#include "objects/pets/my_pets.h"

class BorderedText;
class IconButton;
class QGraphicsItem;
class ScrollArea;
class TextItem;
class VideoItem;

class InformationPage : public MainScaffold {
    Q_OBJECT
public:
    explicit InformationPage(QWidget* parent = nullptr);

    TextItem* title() const { return m_title; }
    BorderedText* name() const { return m_name; }
    TextItem* info() const { return m_info; }
    ScrollArea* infoArea() const { return m_infoArea; }
    // The first video's tile; none when the kind has no video (the animal's picture is shown).
    VideoItem* videoTile() const { return m_video; }
    QGraphicsItem* tile() const { return m_tile; }
    IconButton* closeButton() const { return m_close; }

private:
    void buildBoard(QGraphicsItem* canvas, const bf::MyPets& pet);
    void showAnimalOf(const bf::MyPets& pet);

    TextItem* m_title;
    BorderedText* m_name = nullptr;
    TextItem* m_info = nullptr;
    ScrollArea* m_infoArea = nullptr;
    VideoItem* m_video = nullptr;
    QGraphicsItem* m_tile = nullptr;
    IconButton* m_close;
};
