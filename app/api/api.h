// SPDX-License-Identifier: MIT
// Backend addresses and the service clients. Every address of a request is made by api() from
// the one backend base address; the clients hold nothing, so each use gets a fresh one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QUrl>

class UsersProvider;
class PetsProvider;
class AnimalsProvider;
class ClassesProvider;

// The backend base address, read from the deployment setting on every use.
QUrl uri();
// The base with `path` (relative, never starting with "/") appended; characters not allowed in
// an address are percent-encoded, so "users/login" has the address path "/users/login".
QUrl api(std::string_view path);

class API {
public:
    static UsersProvider users();
    static PetsProvider pets();
    static AnimalsProvider animals();
    static ClassesProvider classes();
};
