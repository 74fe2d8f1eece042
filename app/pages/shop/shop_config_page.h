// SPDX-License-Identifier: MIT
// The administrator's placement editor: the chosen accessory on the chosen animal picture, to be
// dragged into place, sized and turned, then sent to the backend, whose answer becomes the
// animal's placements in the catalogue, so every pet picture uses the new place at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "components/main_scaffold.h"
#include "objects/pets/pet_accessory.h"
#include "platform/observable.h"

class AccessoryGrid;
class FixedImage;
class PictureItem;
class QComboBox;
class QGraphicsRectItem;
class QSlider;
class TapArea;

class ShopConfigPage : public MainScaffold {
    Q_OBJECT
public:
    explicit ShopConfigPage(QWidget* parent = nullptr);

    const bf::PetAccessory& edited() const { return m_edited.value(); }
    std::optional<int> selectedAccessory() const { return m_selected; }
    double widthValue() const { return m_widthValue; }

    // Reads the stored placement of the chosen animal picture and accessory into the edited one.
    void loadPet();
    void selectIndex(int index);
    void saveAccessory();

    AccessoryGrid* grid() const { return m_grid; }
    QComboBox* animalChoice() const { return m_animal; }
    QComboBox* stageChoice() const { return m_stage; }
    QComboBox* growthChoice() const { return m_growth; }
    QSlider* widthSlider() const { return m_width; }
    QSlider* turnSlider() const { return m_turn; }
    TapArea* saveButton() const { return m_save; }
    PictureItem* animalPicture() const { return m_animalPicture; }
    // The dragged accessory; nullptr until one is chosen.
    FixedImage* accessory() const { return m_accessory; }
    PictureItem* accessoryPicture() const { return m_accessoryPicture; }

private:
    void buildPanel(QGraphicsItem* canvas);
    void showSelection();
    void showSliders();
    void drawPreview();
    void placePreview();
    void dragged(qreal left, qreal top);

    Observable<bf::PetAccessory> m_edited;
    std::optional<int> m_selected;
    std::string m_selectedAnimal;
    std::int64_t m_selectedStage = 1;
    std::int64_t m_selectedGrowth = 0;
    double m_widthValue = 100;
    // Set by loadPet: the next drawing places a fresh accessory at the loaded position.
    bool m_freshAccessory = true;
    QString m_shownAddress;

    AccessoryGrid* m_grid = nullptr;
    QComboBox* m_animal = nullptr;
    QComboBox* m_stage = nullptr;
    QComboBox* m_growth = nullptr;
    QSlider* m_width = nullptr;
    QSlider* m_turn = nullptr;
    TapArea* m_save = nullptr;
    QGraphicsRectItem* m_preview = nullptr;
    PictureItem* m_animalPicture = nullptr;
    FixedImage* m_accessory = nullptr;
    PictureItem* m_accessoryPicture = nullptr;
};
