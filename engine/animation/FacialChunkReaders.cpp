// The readers of the facial expression chunks: an actor's expression parts, and a motion's
// expression and phoneme tracks.
#include "engine/animation/FacialChunkFields.h"
#include "engine/animation/SkeletonChunkReaders.h"

#include <algorithm>
#include <utility>

namespace
{

// Each phoneme key gives every phoneme track a key: past this many in all, a chunk would cost
// far more memory than its bytes, and no speech holds so many.
constexpr size_t kMostPhonemeTrackKeys = size_t{1} << 22;

// Finds the setup by a linear search and creates one the first time a level is named, so each
// level has one setup and they stand in the order of first mention. The returned reference points
// into actor.facialSetups and holds only until another setup is added there.
FacialSetupData& FacialSetupOfLevel(ActorData& actor, int32_t lod)
{
    for (FacialSetupData& setup : actor.facialSetups)
    {
        if (setup.lod == lod)
            return setup;
    }
    FacialSetupData& setup = actor.facialSetups.emplace_back();
    setup.lod = lod;
    return setup;
}

// Version 1 stores its deltas in floats; their range is that of their components.
void TakeDeltaRange(DeformData& deform)
{
    // Without deltas there is no front() to start from, and the range stays as the caller set it
    // from the header.
    if (deform.positionDeltas.empty())
        return;
    // Starting from a real component rather than 0 keeps the range tight. Deltas (2, 3, 5) and (4,
    // 1, 6) give 1 to 6, where a start at 0 would give 0 to 6.
    deform.deltaMinimum = deform.positionDeltas.front().x;
    deform.deltaMaximum = deform.deltaMinimum;
    for (const Vector3& delta : deform.positionDeltas)
    {
        // One range covers all three axes, so x, y and z are compared together.
        for (const float c : {delta.x, delta.y, delta.z})
        {
            deform.deltaMinimum = std::min(deform.deltaMinimum, c);
            deform.deltaMaximum = std::max(deform.deltaMaximum, c);
        }
    }
}

// A track whose first key lies after 0 is moved to start at 0.
void StartAtZero(std::vector<WeightKey>& keys)
{
    // Written as a negation so that a NaN time also leaves the track alone, as do times of 0 and
    // below.
    if (keys.empty() || !(keys.front().time > 0.0f))
        return;
    // Copied because the loop changes the front key first. Read from the key itself, the offset
    // would be 0 from the second key on, and keys at 0.5 and 1.5 would become 0 and 1.5 instead of
    // 0 and 1.
    const float first = keys.front().time;
    for (WeightKey& key : keys)
        key.time -= first;
}

// Every facial track that ends before the latest one gets a key of weight 0 at its time.
void PadFacialTracks(MotionData& motion)
{
    // Tells "no keys yet" apart from a latest time of 0, so that a motion whose keys all lie below
    // 0 still gets its true latest time.
    bool any = false;
    float last = 0.0f;
    // Expressions and phonemes share one end time, so a long expression track also lengthens the
    // phoneme tracks, and the other way round.
    for (const auto* tracks : {&motion.expressions, &motion.phonemes})
    {
        for (const FacialTrackData& track : *tracks)
        {
            if (track.keys.empty())
                continue;
            last = any ? std::max(last, track.keys.back().time) : track.keys.back().time;
            any = true;
        }
    }
    // With no key anywhere there is no end time to pad to, and the empty tracks stay empty.
    if (!any)
        return;
    for (auto* tracks : {&motion.expressions, &motion.phonemes})
    {
        for (FacialTrackData& track : *tracks)
        {
            // A track without keys gets this single key. The strict comparison leaves tracks that
            // already end at the latest time as they are, so a second call with nothing new adds
            // nothing. With ends at 1 and 3, the first track gets a key {3, 0}.
            if (track.keys.empty() || track.keys.back().time < last)
                track.keys.push_back({last, 0});
        }
    }
}

// Keys go in time order, behind keys of the same time.
void InsertKey(std::vector<WeightKey>& keys, const WeightKey& key)
{
    // Keys that arrive in order take this path and need no search. The negated comparison also
    // sends a NaN time here.
    if (keys.empty() || !(key.time < keys.back().time))
    {
        keys.push_back(key);
        return;
    }
    // upper_bound finds the first key later than the new one, which puts equal times in order of
    // arrival: a key at 1 goes into 0, 1, 1, 2 just before the 2. It relies on the keys being
    // sorted already, which holds as long as they are added through this function.
    const auto at = std::upper_bound(keys.begin(), keys.end(), key.time,
                                     [](float time, const WeightKey& k) { return time < k.time; });
    keys.insert(at, key);
}

// Counts below 0 read nothing.
int32_t AtLeastNone(int32_t count)
{
    return std::max(count, 0);
}

} // namespace

// Builds the whole part in a local and touches the actor only at the end, so a chunk that fails
// midway leaves no half-read part behind. A node that can't be found costs only its own entry.
bool ReadMeshExpressionPartChunk(SkeletonReadState& state, int32_t version)
{
    state.Report(version == 2 ? "- Reading mesh expression part [v2]" : "- Reading mesh expression part");
    ExpressionPartData part;
    ExpressionPartCounts counts;
    ExpressionPartFields(part, counts, version, state.in);
    if (state.in.Failed())
        return false;
    if (version == 3)
        state.Report("- Mesh expression part");
    state.Report(version == 3 ? "    + Name          = '%s'" : "    + Name          = %s", part.name.c_str());
    state.Report("    + LOD Level     = %d", part.lod);
    state.Report("    + NumDeforms    = %d", counts.deforms);
    state.Report("    + NumTransforms = %d", counts.transformations);
    state.Report("    + IsPhoneme     = %s", part.phoneme ? "Yes" : "No");
    state.Report("    + Phoneme Sets  = %d", counts.phonemeSets);
    SkeletonFieldReader& in = state.in;
    // Each count is held against the least bytes one entry takes in this version before any loop
    // or resize trusts it. A corrupt count therefore ends the reading here instead of driving a
    // huge allocation.
    if (!in.Fits(AtLeastNone(counts.deforms), version == 1   ? 44
                                              : version == 2 ? 52
                                                             : 16) ||
        !in.Fits(AtLeastNone(counts.transformations), version == 3 ? 44 : 80) ||
        !in.Fits(AtLeastNone(counts.phonemeSets), 4))
        return false;

    state.Report("    - Reading deform datas...");
    for (int32_t d = 0; d < counts.deforms; ++d)
    {
        DeformHeaderRecord header;
        DeformHeaderFields(header, version, in);
        state.Report("    + Deform data info:");
        state.Report(version == 1 ? "       - Node               = %s" : "       - Node        = %s",
                     header.node.c_str());
        state.Report(version == 1 ? "       - NumVertices        = %d" : "       - NumVertices = %d",
                     header.vertices);
        DeformData deform;
        // Versions after 1 keep this range. For version 1 it is replaced below, once the deltas
        // are there to measure.
        deform.deltaMinimum = header.minimum;
        deform.deltaMaximum = header.maximum;
        state.Report("   + Reading deltas");
        DeformDeltaFields(deform, header.vertices, version, in);
        // Tested before the node lookup, since after a failed read the name and the deltas mean
        // nothing.
        if (in.Failed())
            return false;
        if (version == 1)
            TakeDeltaRange(deform);
        deform.node = state.FindNode(header.node);
        if (deform.node < 0)
        {
            // Its bytes are read; the part keeps its other deform data.
            state.Problem("Could not get node: %s", header.node.c_str());
            continue;
        }
        part.deforms.push_back(std::move(deform));
    }
    state.Report("    - Reading transformations...");
    for (int32_t t = 0; t < counts.transformations; ++t)
    {
        std::string node;
        NodeTransformationData transformation;
        TransformationFields(node, transformation, version, in);
        if (in.Failed())
            return false;
        // The file names nodes while the actor refers to them by index, so a node must be known to
        // the state before this chunk is read.
        transformation.node = state.FindNode(node);
        if (transformation.node < 0)
        {
            state.Problem("Could not get node: %s", node.c_str());
            continue;
        }
        part.transformations.push_back(transformation);
    }
    state.Report("    - Reading phoneme sets...");
    // Sized up front so that the values can be read in place. A count below 0 gives an empty list.
    part.phonemeSets.resize(static_cast<size_t>(AtLeastNone(counts.phonemeSets)));
    for (int32_t& set : part.phonemeSets)
        in.Int(set);
    // One test after the loop is enough, because the part has not reached the actor yet.
    if (in.Failed())
        return false;

    ActorData& actor = *state.actor;
    // The setup stores the part's index, not the part. The index is taken as the list's size
    // before the push below: with 5 parts present, this one is number 5. Level and phoneme flag
    // must be read before the part is moved away.
    FacialSetupData& setup = FacialSetupOfLevel(actor, part.lod);
    (part.phoneme ? setup.phonemes : setup.expressions)
        .push_back(static_cast<int32_t>(actor.expressionParts.size()));
    actor.expressionParts.push_back(std::move(part));
    return true;
}

// Reads one expression track, adds it to the motion and evens out the ends of all facial tracks.
// The padding runs after every such chunk, so a track may be padded more than once as longer ones
// arrive.
bool ReadExpressionMotionPartChunk(SkeletonReadState& state, int32_t version)
{
    FacialTrackData track;
    ExpressionTrackFields(track, version, state.in);
    if (state.in.Failed())
        return false;
    state.Report("    - Expression Motion Part: %s", track.name.c_str());
    state.Report("       + Interpolation Type = Hermite");
    state.Report("       + NrKeys             = %zu", track.keys.size());
    // Must come before the padding, which compares end times: a track from 1 to 3 counts as ending
    // at 2.
    StartAtZero(track.keys);
    state.motion->expressions.push_back(std::move(track));
    PadFacialTracks(*state.motion);
    return true;
}

// Turns one list of keys, each naming a phoneme, into one track per phoneme. Where it returns true
// early the chunk's bytes are already read, so the next chunk can follow.
bool ReadPhonemeMotionDataChunk(SkeletonReadState& state, int32_t version)
{
    PhonemeDataRecord record;
    PhonemeDataFields(record, version, state.in);
    if (state.in.Failed())
        return false;
    state.Report("    - Phoneme Motion Data");
    state.Report("       + Interpolation Type = Hermite");
    state.Report("       + NrKeys             = %zu", record.keys.size());
    // Version 2's keys name no phonemes: they are read and dropped.
    if (version != 1)
        return true;
    state.Report("       + NumPhonemes        = %zu", record.names.size());
    // Phoneme numbers in the keys index the motion's list directly. Names from a second chunk
    // would land behind the first ones, and its keys would then point at the wrong tracks.
    if (state.phonemesRead)
    {
        state.Problem("A second phoneme chunk in one motion is passed over.");
        return true;
    }
    // Dividing the limit avoids an overflow in names times keys. The 1 stands for the extra key at
    // 0 a track may get. With 40 names the quotient is 104857, so up to 104856 keys are taken.
    if (!record.names.empty() && record.keys.size() + 1 > kMostPhonemeTrackKeys / record.names.size())
    {
        state.Problem(
            "Phoneme data of %zu phonemes and %zu keys is more than a motion holds; it is passed over.",
            record.names.size(), record.keys.size());
        return true;
    }
    // Set only once the chunk is accepted, so one passed over for its size doesn't block a later
    // one.
    state.phonemesRead = true;
    std::vector<FacialTrackData>& phonemes = state.motion->phonemes;
    for (const std::string& name : record.names)
    {
        state.Report("          - Phoneme             = %s", name.c_str());
        phonemes.push_back({name, {}});
    }
    bool first = true;
    bool reported = false;
    for (const PhonemeKeyRecord& key : record.keys)
    {
        // The number comes from the file and must lie within the list. With 3 phonemes, 0 to 2 are
        // taken.
        if (key.phoneme < 0 || key.phoneme >= static_cast<int32_t>(phonemes.size()))
        {
            if (!reported)
                state.Problem("A phoneme key names phoneme %d of %zu; such keys are left out.", key.phoneme,
                              phonemes.size());
            reported = true;
            continue;
        }
        for (size_t p = 0; p < phonemes.size(); ++p)
        {
            // A silent key at 0 keeps the pause before the first sound. Without it StartAtZero
            // would pull the speech forward to the start of the motion.
            if (first && key.time > 0.0f)
                phonemes[p].keys.push_back({0.0f, 0});
            // The named phoneme gets the key's weight and all others get 0. A key for phoneme 1 of
            // 3 with weight 200 adds 0, 200 and 0 to the three tracks.
            const auto weight = static_cast<uint8_t>(static_cast<int32_t>(p) == key.phoneme ? key.weight : 0);
            InsertKey(phonemes[p].keys, {key.time, weight});
        }
        // Cleared after the inner loop, so every track gets its key at 0, and only by a key that
        // was used, so left-out keys don't count as the first.
        first = false;
    }
    for (FacialTrackData& track : phonemes)
        StartAtZero(track.keys);
    PadFacialTracks(*state.motion);
    return true;
}
