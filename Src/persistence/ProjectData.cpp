/*
 * Stores the project's settings through a ProjectStream built over this object's own members, so
 * writing and reading follow the same field list and stream order.
 */
#include "persistence/ProjectData.hpp"

#include "frame/Survanto.hpp"
#include "framework/CDataRecorder.hpp"
#include "persistence/StreamReader.hpp"
#include "persistence/StreamWriter.hpp"

ProjectData::ProjectData() : importColumnWidths(Survanto::DefaultImportColumnWidths), language(Survanto::LanguageOfHost()) {}

bool ProjectData::Write(CDataRecorder& recorder)
{
    StreamWriter writer(recorder);
    StreamOverMembers().Write(writer);
    return writer.IsWhole();
}

bool ProjectData::Read(CDataRecorder& recorder)
{
    StreamReader reader(recorder);
    // The version is read here because ReadUsers and ReadRest expect the reader to be positioned
    // behind it.
    if (!reader.Read(streamVersion)) return false;
    ProjectStream stream = StreamOverMembers();
    QuintairDataUserData dropped;
    // Old single-surveyor values from a stream older than the user list land in `dropped` and are
    // discarded. No sole owner is named, so a record cut before its user is not kept.
    stream.ReadUsers(reader, streamVersion, dropped, std::nullopt);
    stream.ReadRest(reader, streamVersion);
    return reader.IsWhole();
}

ProjectStream ProjectData::StreamOverMembers()
{
    // The members are bound by reference, so reading fills them directly. The language is copied
    // by value, which is why a stored language never replaces it.
    return ProjectStream({elementCreated, userData, sectionPalette, firstStation, secondStation, markerIdsShown,
                          manualCalibration, sounds, importData, importColumnWidths, language});
}
