// SPDX-License-Identifier: MIT
// Read access to the animal catalogue the game holds; the game provides the implementation.
#pragma once

#include <vector>

#include "objects/data_animal.h"

namespace bf {

class AnimalCatalogue {
public:
    virtual ~AnimalCatalogue() = default;
    virtual const std::vector<DataAnimal>& animals() const = 0;
};

// A catalogue held by value, for the server and for tests.
class FixedCatalogue : public AnimalCatalogue {
public:
    explicit FixedCatalogue(std::vector<DataAnimal> animals) : m_animals(std::move(animals)) {}
    const std::vector<DataAnimal>& animals() const override { return m_animals; }

private:
    std::vector<DataAnimal> m_animals;
};

} // namespace bf
