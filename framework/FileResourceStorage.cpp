/*
 * Turns a resource id into a data file of the main storage and hands out a serializer that reads
 * it. The constructor must run first, since it creates the storage that the other methods look up
 * by id. Opening cuts parts off the end of the id until a file is found, picks the binary or XML
 * form and records the new serializer in a map. Closing goes through the same map, which decides
 * what may be deleted.
 */
#include "framework/FileResourceStorage.h"

#include "framework/BinaryInStream.h"
#include "framework/DialogAssert.h"
#include "framework/InFileStorage.h"
#include "framework/PcInFileStorage.h"
#include "framework/ResourceManager.h"
#include "framework/StreamInSerializer.h"
#include "framework/io/XmlInSerializer.h"

namespace qorv
{

namespace
{

// The lookup is repeated on each call; callers hold the returned pointer in a local while they use
// the raw storage taken from it.
ResourcePointer<InFileStorage> mainStorage()
{
    return ResourceManager::getInstance().getResource<InFileStorage>(ResourceId("/main_storage"));
}

// Takes off one slash only: "/cars/car1" becomes "cars/car1", the form in which names are put to
// the storage.
std::string withoutLeadingSlash(const std::string& name)
{
    return (!name.empty() && name[0] == '/') ? name.substr(1) : name;
}

// The classes a resource file describes: storages, log targets and socket managers.
void allowResourceClasses(InSerializer& serializer)
{
    for (const char* className : {"InFileStorage", "PcInFileStorage", "PcOutFileStorage", "BufferedLogTarget",
                                  "network::Win32SocketManager"})
        serializer.allowObjectClass(className);
}

} // namespace

FileResourceStorage::FileResourceStorage()
{
    ResourceManager& manager = ResourceManager::getInstance();
    // The order matters: the class must be known before a resource is created by its class name,
    // and the alias points at the resource made just before it.
    manager.registerClass("InFileStorage", &PcInFileStorage::create);
    manager.createResource<InFileStorage>("InFileStorage", ResourceId("/boot_storage"));
    manager.addAlias(ResourceId("/main_storage"), ResourceId("/boot_storage"));
}

FileResourceStorage::~FileResourceStorage()
{
    // The map holds plain pointers, so its own destruction would not delete a serializer still
    // open.
    DIALOG_ASSERT(m_pointerMap.size() == 0);
}

bool FileResourceStorage::hasResourceFile(const std::string& name)
{
    const ResourcePointer<InFileStorage> mainPointer = mainStorage();
    InFileStorage* storage = mainPointer.get();
    DIALOG_ASSERT(storage);
    return storage && (storage->contains(name + ".xml") || storage->contains(name + ".tmrc"));
}

std::string FileResourceStorage::resolveFileName(const ResourceId& id)
{
    const std::string fullName = m_namePrefix + id.str();
    std::string unresolvedResourceName = fullName;
    // Each round tests a copy without the leading slash, while the loop's own name keeps it, so
    // that the cut below always works on the full form of the id.
    for (;;)
    {
        DIALOG_ASSERT(!unresolvedResourceName.empty());
        if (unresolvedResourceName.empty())
            break;
        const std::string fileName = withoutLeadingSlash(unresolvedResourceName);
        if (hasResourceFile(fileName))
            return fileName;
        const size_t slash = unresolvedResourceName.rfind('/');
        // A slash at position 0 is the leading one: cutting there would leave an empty name, so
        // "/cars" is the last candidate tried for "/cars/car1/setup".
        if (slash == std::string::npos || slash == 0)
            break;
        unresolvedResourceName.erase(slash);
    }
    return withoutLeadingSlash(fullName);
}

bool FileResourceStorage::exists(const ResourceId& id)
{
    // The second check is needed because a name comes back even when no candidate had a file. An
    // id also exists when only a leading part of it has one.
    return hasResourceFile(resolveFileName(id));
}

bool FileResourceStorage::isBinary(const ResourceId& id)
{
    const std::string name = resolveFileName(id);
    const ResourcePointer<InFileStorage> mainPointer = mainStorage();
    InFileStorage* storage = mainPointer.get();
    DIALOG_ASSERT(storage);
    return storage && storage->contains(name + ".tmrc");
}

InSerializer* FileResourceStorage::openSerializer(const ResourceId& id, bool& binary)
{
    const std::string name = resolveFileName(id);
    const ResourcePointer<InFileStorage> mainPointer = mainStorage();
    InFileStorage* storage = mainPointer.get();
    DIALOG_ASSERT(storage);
    if (!storage)
        return nullptr;

    InSerializer* serializer = nullptr;
    // Tested first, so the binary file wins when both forms are present. The flag is set before
    // the file is opened, so it tells the form even when null is returned; without a storage it is
    // left untouched.
    if (storage->contains(name + ".tmrc"))
    {
        binary = true;
        const SafePointer<InBuffer> binPointer = storage->openBuffer(name + ".tmrc", 0);
        const InBuffer* binFile = binPointer.get();
        DIALOG_ASSERT(binFile);
        if (!binFile)
            return nullptr;
        serializer =
            new StreamInSerializer(SafePointer<InStream>(new BinaryInStream(binPointer)), getManager());
    }
    else
    {
        binary = false;
        const std::string fullName = name + ".xml";
        DIALOG_ASSERT(storage->contains(fullName));
        const SafePointer<InBuffer> xmlPointer = storage->openBuffer(fullName, 0);
        const InBuffer* xmlFile = xmlPointer.get();
        DIALOG_ASSERT(xmlFile);
        if (!xmlFile)
            return nullptr;
        // Stays empty when there is no ".bin" twin, and is passed to the XML serializer either
        // way.
        SafePointer<SeekableInBuffer> binPointer;
        if (storage->contains(name + ".bin"))
        {
            binPointer = storage->openSeekableBuffer(name + ".bin", 0);
            const SeekableInBuffer* binBuffer = binPointer.get();
            DIALOG_ASSERT(binBuffer);
        }
        // The base is the parent of the id asked for, not of the file found: "/cars/car1/setup"
        // gives "/cars/car1" even if the data comes from cars.xml. An id such as "/cars" gives an
        // empty base.
        const std::string& text = id.str();
        const size_t slash = text.rfind('/');
        const std::string baseId = slash == std::string::npos ? std::string() : text.substr(0, slash);

        auto* xml = new XmlInSerializer(getManager());
        const bool opened = xml->open(binPointer, xmlPointer, baseId);
        xml->setResourceName(name);
        DIALOG_ASSERT_TEXT(opened, "Failed to load resource from "
                                       << fullName << ". Check for bad xml syntax (mismatched tags?)");
        // Half a document is no resource: the caller gets nothing rather than partial data.
        if (!opened)
        {
            delete xml;
            return nullptr;
        }
        serializer = xml;
    }
    // Both forms pass here, so no serializer leaves without its list of permitted classes.
    allowResourceClasses(*serializer);
    m_pointerMap[serializer] = serializer;
    return serializer;
}

void FileResourceStorage::closeSerializer(InSerializer* serializer)
{
    const auto it = m_pointerMap.find(serializer);
    // A pointer that is not in the map, null included, is reported and left alone rather than
    // deleted.
    DIALOG_ASSERT(it != m_pointerMap.end());
    if (it == m_pointerMap.end())
        return;
    InSerializer* serializerPtr = it->second;
    DIALOG_ASSERT(0 != serializerPtr);
    m_pointerMap.erase(it);
    delete serializerPtr;
}

} // namespace qorv
