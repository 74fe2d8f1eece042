/*
 * Reads and changes pets and their accessory lists, together with the coin balance that purchases
 * and imports touch. The public methods run in a read snapshot or a write transaction and hand its
 * connection to the helpers, which therefore see the method's own uncommitted changes. One
 * pet_accessories row stands for one owned accessory: owned_order gives its place in the owned
 * list, bound_order its place in the worn list, NULL while not worn. Buying and wearing lock the
 * pet first, then check, write, renew its stamp and read the answer back. On PostgreSQL a job may
 * run again after a lost race, so its effects must stay in the database.
 */
#include "store/pets.h"

#include <algorithm>

#include "security/secrets.h"
#include "store/database.h"

namespace bf::server {

namespace {

// The pet's id, with the pet locked until the transaction ends, so that two changes to its
// accessory lists take turns (each numbers the next entry from the largest one).
std::optional<std::string> lockedPetId(Connection& connection, std::string_view userId,
                                       std::string_view animalId)
{
    // Setting the stamp to itself changes no value but takes the row's write lock, and RETURNING
    // delivers the id in the same statement. A plain SELECT on PostgreSQL would let two
    // transactions past this point together, and both would compute the same next order number.
    Statement lock = connection.prepare(
        "UPDATE pets SET concurrency_stamp = concurrency_stamp WHERE user_id = ?1 AND animal_id = ?2 "
        "RETURNING id");
    lock.bind(1, userId).bind(2, animalId);
    if (!lock.step())
        return std::nullopt;
    std::string id = lock.text(0);
    lock.run();
    return id;
}

// Takes no lock, unlike lockedPetId, so the result suits an existence check but not the numbering
// of new list entries.
std::optional<std::string> petId(Connection& connection, std::string_view userId,
                                 std::string_view animalId)
{
    Statement select =
        connection.prepare("SELECT id FROM pets WHERE user_id = ?1 AND animal_id = ?2");
    select.bind(1, userId).bind(2, animalId);
    if (!select.step())
        return std::nullopt;
    return select.text(0);
}

// A worn accessory stays in this list too, since wearing it only fills another column of the same
// row.
std::vector<MyPetsAccessory> ownedAccessories(Connection& connection, const std::string& pet)
{
    Statement select = connection.prepare(
        "SELECT accessory_id FROM pet_accessories WHERE pet_id = ?1 ORDER BY owned_order");
    select.bind(1, pet);
    std::vector<MyPetsAccessory> out;
    while (select.step())
        out.push_back(MyPetsAccessory{.accessory_id = select.text(0)});
    return out;
}

// Sorted by when each was put on, so the last entry is the topmost. Gaps in bound_order, left when
// an accessory is taken off, do not matter, because only the sequence is used.
std::vector<MyPetsAccessory> boundAccessories(Connection& connection, const std::string& pet)
{
    Statement select = connection.prepare(
        "SELECT accessory_id FROM pet_accessories WHERE pet_id = ?1 AND bound_order IS NOT NULL "
        "ORDER BY bound_order");
    select.bind(1, pet);
    std::vector<MyPetsAccessory> out;
    while (select.step())
        out.push_back(MyPetsAccessory{.accessory_id = select.text(0)});
    return out;
}

std::int64_t balanceOf(Connection& connection, std::string_view userId)
{
    Statement select = connection.prepare("SELECT coin FROM users WHERE id = ?1");
    select.bind(1, userId);
    // An account without a row reads as 0, the same as an empty balance.
    return select.step() ? select.integer(0) : 0;
}

// Each change gets a new stamp, so a client can tell two versions of a pet apart.
void touch(Connection& connection, const std::string& pet)
{
    connection.prepare("UPDATE pets SET concurrency_stamp = ?2 WHERE id = ?1")
        .bind(1, pet)
        .bind(2, newUuid())
        .run();
}

// Three answers in one: nullopt when the pet does not own the accessory, false when it owns but
// does not wear it, true when it wears it. Testing the optional itself asks about owning, testing
// its value asks about wearing.
std::optional<bool> isBound(Connection& connection, const std::string& pet,
                            std::string_view accessoryId)
{
    // The CASE yields 0 or 1 because the result is read with integer(); PostgreSQL would send a
    // bare boolean as the letter t or f, which that reader turns into 0.
    Statement select = connection.prepare(
        "SELECT CASE WHEN bound_order IS NULL THEN 0 ELSE 1 END FROM pet_accessories "
        "WHERE pet_id = ?1 AND "
        "accessory_id = ?2");
    select.bind(1, pet).bind(2, accessoryId);
    if (!select.step())
        return std::nullopt;
    return select.integer(0) != 0;
}

// The pet with its lists, as the caller's transaction sees it.
std::optional<MyPets> readPet(Connection& connection, std::string_view userId, std::string_view animalId)
{
    Statement select = connection.prepare(
        "SELECT id, name, age, stage, creation_time, concurrency_stamp FROM pets "
        "WHERE user_id = ?1 AND animal_id = ?2");
    select.bind(1, userId).bind(2, animalId);
    if (!select.step())
        return std::nullopt;
    MyPets pet{.animalId = std::string(animalId),
               .userId = std::string(userId),
               .name = select.text(1),
               .age = select.integer(2),
               .stage = select.text(3),
               .id = select.text(0),
               .creationTime = select.text(4),
               .concurrencyStamp = select.text(5)};
    select.run();
    // Both lists are looked up by the id just read, on the same connection, so they belong to the
    // same view of the data as the pet's own columns.
    pet.accessories = ownedAccessories(connection, *pet.id);
    pet.accessoriesBind = boundAccessories(connection, *pet.id);
    return pet;
}

} // namespace

std::optional<MyPets> Pets::find(std::string_view userId, std::string_view animalId)
{
    auto connection = m_database.connection();
    // One read transaction, so the pet and its lists are one consistent snapshot.
    const ReadSnapshot snapshot(*connection);
    return readPet(*connection, userId, animalId);
}

PetWrite Pets::add(std::string_view userId, std::string_view animalId, std::string_view name,
                   std::string_view creationTime)
{
    return m_database.write([&](Connection& connection) -> PetWrite {
        if (petId(connection, userId, animalId))
            return {.outcome = PetOutcome::AlreadyExists};
        // The account may have been deleted since its token was checked; locking its row makes
        // a deletion wait until this pet is in place (and then removes it with the account).
        connection.prepare("UPDATE users SET coin = coin WHERE id = ?1").bind(1, userId).run();
        // The update counts the row it matched even though coin keeps its value, so 0 means that
        // the account does not exist.
        if (connection.changes() == 0)
            return {.outcome = PetOutcome::NoPet};
        // A new pet starts at age 0 and gets no accessory rows, so both of its lists come back
        // empty. The id and the stamp are separate UUIDs: the id stays, the stamp is replaced with
        // each change.
        connection
            .prepare("INSERT INTO pets (id, user_id, animal_id, name, age, stage, creation_time, "
                      "concurrency_stamp) VALUES (?1, ?2, ?3, ?4, 0, 'Newborn', ?5, ?6)")
            .bind(1, newUuid())
            .bind(2, userId)
            .bind(3, animalId)
            .bind(4, name)
            .bind(5, creationTime)
            .bind(6, newUuid())
            .run();
        return {.pet = readPet(connection, userId, animalId)};
    });
}

PetWrite Pets::updateAgeStage(std::string_view userId, std::string_view animalId,
                              std::int64_t age, std::string_view stage)
{
    // The answer is read in the same transaction as the change, so a deletion committed in
    // between cannot leave the answer without its pet.
    return m_database.write([&](Connection& connection) -> PetWrite {
        connection
            .prepare("UPDATE pets SET age = ?3, stage = ?4, concurrency_stamp = ?5 "
                      "WHERE user_id = ?1 AND animal_id = ?2")
            .bind(1, userId)
            .bind(2, animalId)
            .bind(3, age)
            .bind(4, stage)
            .bind(5, newUuid())
            .run();
        // Matched rows are counted, not altered values: sending the age and stage the pet already
        // has still succeeds and still renews the stamp.
        if (connection.changes() == 0)
            return {.outcome = PetOutcome::NoPet};
        return {.pet = readPet(connection, userId, animalId)};
    });
}

AccessoryChange Pets::addAccessory(std::string_view userId, std::string_view animalId,
                                   std::string_view accessoryId, std::int64_t price)
{
    return m_database.write([&](Connection& connection) -> AccessoryChange {
        // Locked before the ownership check, so that a second purchase of the same accessory waits
        // here and then finds the first one's row instead of paying again.
        const auto pet = lockedPetId(connection, userId, animalId);
        if (!pet)
            return {.outcome = PetOutcome::NoPet};
        // Tests whether the optional holds a value, not the bool inside: owned but unworn gives
        // false in the optional and must still stop here, before any coins are taken.
        if (isBound(connection, *pet, accessoryId))
            return {.outcome = PetOutcome::AlreadyOwned, .list = ownedAccessories(connection, *pet)};
        // Check and deduction are one statement, so no other purchase can spend the coins in
        // between. With 30 coins and a price of 50 no row matches and the balance stays 30; with
        // 50 coins it matches and leaves 0.
        connection.prepare("UPDATE users SET coin = coin - ?2 WHERE id = ?1 AND coin >= ?2")
            .bind(1, userId)
            .bind(2, price)
            .run();
        if (connection.changes() == 0) {
            // Nothing was deducted, so this is the untouched balance. A missing account also ends
            // here, with balance 0.
            return {.outcome = PetOutcome::NotEnoughCoins, .balance = balanceOf(connection, userId)};
        }
        // The next number is the largest plus one: a pet with entries 1 and 2 gets 3, and a pet
        // with none gets 1 through the coalesce, as max over no rows is NULL.
        connection
            .prepare("INSERT INTO pet_accessories (pet_id, accessory_id, owned_order) VALUES "
                      "(?1, ?2, (SELECT coalesce(max(owned_order), 0) + 1 FROM pet_accessories "
                      "WHERE pet_id = ?1))")
            .bind(1, *pet)
            .bind(2, accessoryId)
            .run();
        touch(connection, *pet);
        // Read after the deduction in the same transaction, so the balance already lacks the
        // price.
        return {.list = ownedAccessories(connection, *pet), .balance = balanceOf(connection, userId)};
    });
}

// The caller must have set the pet's animalId, name, age and stage and the accessory_id of each
// owned accessory, since they are dereferenced here unchecked. The pet's own id, stamp and
// creation time are not taken over: the first two are made anew, and the last comes from the
// parameter.
PetWrite Pets::importGuest(std::string_view userId, const MyPets& pet, std::int64_t coin,
                           std::string_view creationTime)
{
    return m_database.write([&](Connection& connection) -> PetWrite {
        // The account's row locked first: two imports for one account take turns, and the second
        // finds the first one's pet.
        Statement account = connection.prepare("UPDATE users SET coin = coin WHERE id = ?1 RETURNING coin");
        account.bind(1, userId);
        // An account that does not exist returns no row and gets the same answer as one that
        // already has coins.
        if (!account.step() || account.integer(0) != 0)
            return {.outcome = PetOutcome::AlreadyExists};
        account.run();
        // Looks for a pet of any kind, not just the imported one, because the import is meant for
        // an untouched account.
        Statement anyPet = connection.prepare("SELECT id FROM pets WHERE user_id = ?1 LIMIT 1");
        anyPet.bind(1, userId);
        if (anyPet.step())
            return {.outcome = PetOutcome::AlreadyExists};

        const std::string petId = newUuid();
        connection
            .prepare("INSERT INTO pets (id, user_id, animal_id, name, age, stage, creation_time, "
                      "concurrency_stamp) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
            .bind(1, petId)
            .bind(2, userId)
            .bind(3, *pet.animalId)
            .bind(4, *pet.name)
            .bind(5, *pet.age)
            .bind(6, *pet.stage)
            .bind(7, creationTime)
            .bind(8, newUuid())
            .run();
        // Numbers the owned list from 1 in its given order, which is how addAccessory numbers it
        // too, so later purchases continue after the last one.
        std::int64_t owned = 0;
        for (const MyPetsAccessory& accessory : pet.accessories) {
            // Looks up the accessory in the worn list; its position there becomes bound_order,
            // counted from 1. If the worn list is hat, scarf, then scarf is found at offset 1 and
            // stored with 2. A worn entry that is not among the owned ones is never reached, so it
            // gets no row.
            const auto worn = std::find_if(pet.accessoriesBind.begin(), pet.accessoriesBind.end(),
                                           [&](const MyPetsAccessory& each) { return each.accessory_id == accessory.accessory_id; });
            ++owned;
            if (worn == pet.accessoriesBind.end()) {
                // Leaving bound_order out keeps it NULL, which marks the accessory as owned but
                // not worn.
                connection
                    .prepare("INSERT INTO pet_accessories (pet_id, accessory_id, owned_order) VALUES (?1, ?2, ?3)")
                    .bind(1, petId)
                    .bind(2, *accessory.accessory_id)
                    .bind(3, owned)
                    .run();
            } else {
                connection
                    .prepare("INSERT INTO pet_accessories (pet_id, accessory_id, owned_order, bound_order) "
                              "VALUES (?1, ?2, ?3, ?4)")
                    .bind(1, petId)
                    .bind(2, *accessory.accessory_id)
                    .bind(3, owned)
                    .bind(4, std::int64_t(worn - pet.accessoriesBind.begin()) + 1)
                    .run();
            }
        }
        // Sets the balance rather than adding to it; the check above has established that it was
        // 0, and the row lock has kept it so.
        connection.prepare("UPDATE users SET coin = ?2 WHERE id = ?1").bind(1, userId).bind(2, coin).run();
        return {.pet = readPet(connection, userId, *pet.animalId)};
    });
}

AccessoryChange Pets::bind(std::string_view userId, std::string_view animalId,
                           std::string_view accessoryId)
{
    return setWorn(userId, animalId, accessoryId, true);
}

AccessoryChange Pets::unbind(std::string_view userId, std::string_view animalId,
                             std::string_view accessoryId)
{
    return setWorn(userId, animalId, accessoryId, false);
}

// Shared by bind and unbind, which differ only in the wanted state passed as worn.
AccessoryChange Pets::setWorn(std::string_view userId, std::string_view animalId,
                              std::string_view accessoryId, bool worn)
{
    return m_database.write([&](Connection& connection) -> AccessoryChange {
        // Two accessories put on at the same moment take turns here, so they cannot both receive
        // the same top position.
        const auto pet = lockedPetId(connection, userId, animalId);
        if (!pet)
            return {.outcome = PetOutcome::NoPet};
        const auto bound = isBound(connection, *pet, accessoryId);
        if (!bound)
            return {.outcome = PetOutcome::NotOwned};
        // Already in the wanted state: no write and no new stamp, so a repeated bind keeps the
        // accessory's place. Taking it off and putting it on again does move it: with hat 1 and
        // scarf 2, hat returns as 3, above scarf.
        if (*bound != worn) {
            // A newly worn accessory goes on top of the others.
            connection
                .prepare(worn ? "UPDATE pet_accessories SET bound_order = (SELECT coalesce(max(bound_order), "
                                "0) + 1 FROM pet_accessories WHERE pet_id = ?1) WHERE pet_id = ?1 AND "
                                "accessory_id = ?2"
                              : "UPDATE pet_accessories SET bound_order = NULL WHERE pet_id = ?1 AND "
                                "accessory_id = ?2")
                .bind(1, *pet)
                .bind(2, accessoryId)
                .run();
            touch(connection, *pet);
        }
        // Answers the worn list whether or not anything changed. The balance keeps its default 0
        // here and says nothing about the account.
        AccessoryChange change{.list = boundAccessories(connection, *pet)};
        return change;
    });
}

} // namespace bf::server
