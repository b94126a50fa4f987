// A file storage of one kind, made through its own resource manager and rooted in a fresh
// temporary folder, as the storage tests start.
#pragma once

#include "ByteSource.h"
#include "framework/BinaryInStream.h"
#include "framework/ResourceManager.h"
#include "framework/StreamInSerializer.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

template <typename Storage> class RootedStorage : public ::testing::Test
{
protected:
    RootedStorage(const char* className, qorv::ResourceFactory factory)
    {
        manager.registerClass(className, factory);
        storage = manager.createResource<Storage>(className, qorv::ResourceId());
        setRoot(dir.Path() + "/");
    }

    // The root as a storage reads it from its settings.
    void setRoot(const std::string& root)
    {
        qorv::StreamInSerializer in(
            qorv::SafePointer<qorv::InStream>(new qorv::BinaryInStream(qorv::SafePointer<qorv::InBuffer>(
                new inputtest::ByteSource(inputtest::Bytes().str(root).get())))),
            &manager);
        storage->readFrom(in);
    }

    test::TempDir dir;
    qorv::ResourceManager manager;
    qorv::ResourcePointer<Storage> storage;
};
