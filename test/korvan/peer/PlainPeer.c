/* A peer built to the interface description alone, with nothing of the libraries: plain
 * Cyclone DDS on the kit's quality of service. For one module ("object" or "mission") it
 * writes and reads one command and one report that carry the module's enumeration, in the
 * partition named on the command line:
 *
 *   korvan-store-mission-peer object|mission <partition>
 *
 * It prints "ready", then "matched" once its command and report writers have met readers of
 * another participant, then one line for every sample that arrives. It writes its report
 * once (a late reader still gets it) and its command again every 100 ms, since a volatile
 * command may leave before the receiver's reader has met the writer; it ends after a minute
 * or when it is killed.
 */

#include "StoreMissionPeer.h"

#include <dds/dds.h>

#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Marks the samples of this process: both modules' commands and reports carry it in
   pelmo_sending_actor, the field the print functions show right after the kind of sample. */
#define SENDER "plain-peer"

/* Plain entity handles, so the struct can be returned by value. The entities are descendants of
   the participant and go when main deletes it. */
typedef struct Endpoints {
    dds_entity_t commandWriter, commandReader, reportWriter, reportReader;
} Endpoints;

/* The caller owns the result and frees it with dds_delete_qos. Durability is the one setting that
   differs between commands and reports. */
static dds_qos_t* kitQos(dds_durability_kind_t durability)
{
    static const dds_data_representation_id_t xcdr2 = DDS_DATA_REPRESENTATION_XCDR2;
    dds_qos_t* qos = dds_create_qos();
    /* With an infinite blocking time a reliable write waits for room instead of returning a
       timeout. */
    dds_qset_reliability(qos, DDS_RELIABILITY_RELIABLE, DDS_INFINITY);
    /* Keep-all ignores the depth, so the 0 has no effect. */
    dds_qset_history(qos, DDS_HISTORY_KEEP_ALL, 0);
    dds_qset_durability(qos, durability);
    dds_qset_data_representation(qos, 1, &xcdr2);
    /* In argument order: differing sequence bounds and string bounds are tolerated, member names
       still have to agree, wider types are accepted, and a match does not require complete type
       information. */
    dds_qset_type_consistency(qos, DDS_TYPE_CONSISTENCY_ALLOW_TYPE_COERCION, true, true, false, false, false);
    /* Each topic has a writer and a reader in this one participant. Without this setting they
       would match each other, so writersMatched would succeed with no peer present and takeAll
       would print our own samples. */
    dds_qset_ignorelocal(qos, DDS_IGNORELOCAL_PARTICIPANT);
    return qos;
}

/* Opens both directions of one topic with the same quality of service. The topic is made on the
   publisher's participant, so the subscriber must belong to that participant too. */
static void open2(dds_entity_t publisher, dds_entity_t subscriber, const dds_topic_descriptor_t* descriptor,
                  const char* topicName, dds_durability_kind_t durability, dds_entity_t* writer, dds_entity_t* reader)
{
    dds_qos_t* qos = kitQos(durability);
    const dds_entity_t topic = dds_create_topic(dds_get_participant(publisher), descriptor, topicName, qos, NULL);
    *writer = dds_create_writer(publisher, topic, qos, NULL);
    *reader = dds_create_reader(subscriber, topic, qos, NULL);
    /* The entities keep their own copy of the settings, so this can go before the check. A failed
       topic makes the writer and reader fail as well, which is why one check after all three is
       enough. */
    dds_delete_qos(qos);
    if (topic < 0 || *writer < 0 || *reader < 0) {
        fprintf(stderr, "cannot open %s\n", topicName);
        exit(2);
    }
}

/* Whether both writers have met a reader; the module makes its writers with its first sample. */
static bool writersMatched(const Endpoints* e)
{
    dds_publication_matched_status_t status;
    const dds_entity_t writers[2] = {e->commandWriter, e->reportWriter};
    for (int i = 0; i < 2; ++i) {
        /* A failed query counts as not matched yet, so main simply asks again on its next tick.
           current_count drops when a reader leaves, unlike the total count. */
        if (dds_get_publication_matched_status(writers[i], &status) != 0 || status.current_count == 0) {
            return false;
        }
    }
    return true;
}

/* The text lives in a static buffer that the next call overwrites, so callers print it before
   asking for another task. An empty sequence means no task; of a longer one just the first element
   is shown. */
static const char* taskOf(const VendorData_M_MissionCtrl_TaskType* task)
{
    static char text[16];
    if (task->EnumeratedValue._length == 0) {
        return "none";
    }
    snprintf(text, sizeof text, "%d", (int)task->EnumeratedValue._buffer[0]);
    return text;
}

/* Prints every valid sample of `reader` through `print`. */
static void takeAll(dds_entity_t reader, void (*print)(const void* sample))
{
    /* Null pointers make dds_take lend its own memory, which has to be returned after each batch.
       Ten waiting samples come as 8, then 2, and the third take returns 0 and ends the loop, as a
       negative error code would. */
    void* samples[8] = {NULL};
    dds_sample_info_t infos[8];
    int32_t n;
    while ((n = dds_take(reader, samples, infos, 8, 8)) > 0) {
        for (int32_t i = 0; i < n; ++i) {
            /* A sample without valid data only announces a change of instance state, such as a
               writer that left, and has no contents to print. */
            if (infos[i].valid_data) {
                print(samples[i]);
            }
        }
        /* Strings and sequences in the samples end with the loan, so a print function must not
           keep pointers to them. */
        dds_return_loan(reader, samples, n);
    }
}

/* ---- the object manager: CmdAddUpdatePoint and ReportPoint ---- */

static void printPointCommand(const void* sample)
{
    const VendorData_M_ObjectManager_IService_CmdAddUpdatePoint* c = sample;
    printf("command %s %s %s %d\n", c->pelmo_sending_actor, c->KeyId, c->Obj.Label, (int)c->Obj.OperatorAcknowledge);
}

static void printPointReport(const void* sample)
{
    const VendorData_M_ObjectManager_IClient_ReportPoint* r = sample;
    printf("report %s %s %s %d\n", r->pelmo_sending_actor, r->KeyId, r->Obj.Label, (int)r->Obj.OperatorAcknowledge);
}

static Endpoints openObject(dds_entity_t publisher, dds_entity_t subscriber)
{
    Endpoints e;
    /* The name must match the other side's character for character; a wrong one still opens
       without error but never meets a reader. */
    open2(publisher, subscriber, &VendorData_M_ObjectManager_IService_CmdAddUpdatePoint_desc,
          "M_ObjectManager_IService_CmdAddUpdatePoint", DDS_DURABILITY_VOLATILE, &e.commandWriter, &e.commandReader);
    open2(publisher, subscriber, &VendorData_M_ObjectManager_IClient_ReportPoint_desc,
          "M_ObjectManager_IClient_ReportPoint", DDS_DURABILITY_TRANSIENT_LOCAL, &e.reportWriter, &e.reportReader);
    return e;
}

static void writeObjectReport(const Endpoints* e)
{
    VendorData_M_ObjectManager_IClient_ReportPoint r;
    memset(&r, 0, sizeof r);
    r.pelmo_sending_actor = SENDER;
    r.KeyId = "peer-report";
    r.Obj.Label = "reported";
    r.Obj.CreationTime.Seconds = 1700000000;
    r.Obj.OperatorAcknowledge = VendorData_M_ObjectManager_OperatorAcknowledgeKind_Acknowledged_IsOfInterest;
    dds_write(e->reportWriter, &r);
}

static void writeObjectCommand(const Endpoints* e)
{
    VendorData_M_ObjectManager_IService_CmdAddUpdatePoint c;
    memset(&c, 0, sizeof c);
    c.pelmo_sending_actor = SENDER;
    c.KeyId = "peer-command";
    c.Obj.Label = "commanded";
    c.Obj.OperatorAcknowledge = VendorData_M_ObjectManager_OperatorAcknowledgeKind_Escalate;
    dds_write(e->commandWriter, &c);
}

/* ---- mission control: CmdPerformAction and ReportMissionCtrlSettings ---- */

static void printActionCommand(const void* sample)
{
    const VendorData_M_MissionCtrl_IService_CmdPerformAction* c = sample;
    printf("command %s %s\n", c->pelmo_sending_actor, taskOf(&c->Action.Task));
}

/* The line grows with the list: two allowed tasks give two numbers after the sender, an empty list
   gives the sender alone. */
static void printSettingsReport(const void* sample)
{
    const VendorData_M_MissionCtrl_IClient_ReportMissionCtrlSettings* r = sample;
    printf("report %s", r->pelmo_sending_actor);
    for (uint32_t i = 0; i < r->MissionCtrlSettings.AllowedMissionTasks._length; ++i) {
        printf(" %s", taskOf(&r->MissionCtrlSettings.AllowedMissionTasks._buffer[i]));
    }
    printf("\n");
}

static Endpoints openMission(dds_entity_t publisher, dds_entity_t subscriber)
{
    Endpoints e;
    open2(publisher, subscriber, &VendorData_M_MissionCtrl_IService_CmdPerformAction_desc,
          "M_MissionCtrl_IService_CmdPerformAction", DDS_DURABILITY_VOLATILE, &e.commandWriter, &e.commandReader);
    open2(publisher, subscriber, &VendorData_M_MissionCtrl_IClient_ReportMissionCtrlSettings_desc,
          "M_MissionCtrl_IClient_ReportMissionCtrlSettings", DDS_DURABILITY_TRANSIENT_LOCAL, &e.reportWriter,
          &e.reportReader);
    return e;
}

static void writeMissionReport(const Endpoints* e)
{
    VendorData_M_MissionCtrl_TaskCategoryKind_Type land = VendorData_M_MissionCtrl_TaskCategoryKind_Land;
    VendorData_M_MissionCtrl_TaskCategoryKind_Type resume = VendorData_M_MissionCtrl_TaskCategoryKind_Resume;
    VendorData_M_MissionCtrl_TaskType tasks[2];
    /* Zeroing also clears the sequences' release flags, so the library does not regard the stack
       buffers set below as its own to free. */
    memset(tasks, 0, sizeof tasks);
    tasks[0].EnumeratedValue._length = tasks[0].EnumeratedValue._maximum = 1;
    /* The sequences borrow these locals, which must stay alive until dds_write has returned. */
    tasks[0].EnumeratedValue._buffer = &land;
    tasks[1].EnumeratedValue._length = tasks[1].EnumeratedValue._maximum = 1;
    tasks[1].EnumeratedValue._buffer = &resume;
    VendorData_M_MissionCtrl_IClient_ReportMissionCtrlSettings r;
    memset(&r, 0, sizeof r);
    r.pelmo_sending_actor = SENDER;
    r.MissionCtrlSettings.AreMissionsSupported = true;
    r.MissionCtrlSettings.AllowedMissionTasks._length = r.MissionCtrlSettings.AllowedMissionTasks._maximum = 2;
    r.MissionCtrlSettings.AllowedMissionTasks._buffer = tasks;
    dds_write(e->reportWriter, &r);
}

static void writeMissionCommand(const Endpoints* e)
{
    VendorData_M_MissionCtrl_TaskCategoryKind_Type takeoff = VendorData_M_MissionCtrl_TaskCategoryKind_Takeoff;
    VendorData_M_MissionCtrl_IService_CmdPerformAction c;
    memset(&c, 0, sizeof c);
    c.pelmo_sending_actor = SENDER;
    c.Action.Task.EnumeratedValue._length = c.Action.Task.EnumeratedValue._maximum = 1;
    c.Action.Task.EnumeratedValue._buffer = &takeoff;
    dds_write(e->commandWriter, &c);
}

int main(int argc, char** argv)
{
    const char* domain = getenv("PELMO_TEST_DOMAIN");
    /* Testing argc first keeps argv[1] and argv[2] from being read when they are absent; any other
       count ends in the usage message. */
    const bool object = argc == 3 && strcmp(argv[1], "object") == 0;
    const bool mission = argc == 3 && strcmp(argv[1], "mission") == 0;
    if (domain == NULL || !(object || mission)) {
        fprintf(stderr, "usage: PELMO_TEST_DOMAIN=<id> %s object|mission <partition>\n", argv[0]);
        return 2;
    }
    /* A piped stdout is otherwise fully buffered, and "ready" would not reach a waiting parent
       process in time. This has to come before the first output. */
    setvbuf(stdout, NULL, _IOLBF, 0);
    const dds_entity_t participant = dds_create_participant((dds_domainid_t)atoi(domain), NULL, NULL);
    dds_qos_t* partition = dds_create_qos();
    /* Set on the publisher and subscriber, the partition applies to every writer and reader made
       under them. */
    dds_qset_partition1(partition, argv[2]);
    const dds_entity_t publisher = dds_create_publisher(participant, partition, NULL);
    const dds_entity_t subscriber = dds_create_subscriber(participant, partition, NULL);
    dds_delete_qos(partition);
    if (participant < 0 || publisher < 0 || subscriber < 0) {
        fprintf(stderr, "cannot join the domain\n");
        return 2;
    }
    const Endpoints e = object ? openObject(publisher, subscriber) : openMission(publisher, subscriber);
    printf("ready\n");

    bool matched = false;
    for (int tick = 0; tick < 600; ++tick) {
        /* The flag stays set once both writers have matched, so the report goes out a single time
           and commands continue even if a reader leaves later. */
        if (!matched && writersMatched(&e)) {
            matched = true;
            printf("matched\n");
            object ? writeObjectReport(&e) : writeMissionReport(&e);
        }
        if (matched) {
            object ? writeObjectCommand(&e) : writeMissionCommand(&e);
            /* Samples that arrive before the match wait in the keep-all readers, so "matched" is
               printed ahead of any of them. */
            takeAll(e.commandReader, object ? printPointCommand : printActionCommand);
            takeAll(e.reportReader, object ? printPointReport : printSettingsReport);
        }
        dds_sleepfor(DDS_MSECS(100));
    }
    dds_delete(participant);
    /* Exit status 1 means the 600 ticks passed without a match; 2 is kept for bad arguments and
       entities that could not be created. */
    return matched ? 0 : 1;
}
