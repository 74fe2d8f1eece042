// SPDX-License-Identifier: MIT
// The animal choice: four animals to tap. A signed-in player who already has a pet of that animal
// goes straight back to the start route with it; any other pick goes on to the pet-name screen.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "components/main_scaffold.h"

class PetAddController;
class TapArea;

class ChooseAnimalPage : public MainScaffold {
    Q_OBJECT
public:
    // The animals' ids in the order they are shown.
    static inline const QStringList animalIds{QStringLiteral("panda"), QStringLiteral("rabbitpika"),
                                              QStringLiteral("rhino"), QStringLiteral("saola")};

    explicit ChooseAnimalPage(QWidget* parent = nullptr);
    ~ChooseAnimalPage() override;

    PetAddController& petAddController() const { return *m_petAddController; }
    // The tap target of an animal id of animalIds.
    TapArea* animalTarget(const QString& animalId) const;

    void pickAnimal(const QString& animalId);

private:
    void adopt(const QString& animalId);

    std::shared_ptr<PetAddController> m_petAddController;
    QList<TapArea*> m_targets;
};
