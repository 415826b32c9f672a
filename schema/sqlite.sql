-- QVT CRM database, SQLite form. Column order is binding where reads or inserts go by
-- position (CRM, circle, ssa, domain, engineer, cdata, complain, BTS_FAULT, bts).
-- Text compares without regard to case (COLLATE NOCASE); date-times are stored as
-- 'yyyy-mm-dd hh:mm:ss' text, which sorts and compares in time order.
-- The file keeps a write-ahead log: the program sets it before it runs these statements (in
-- one transaction, where SQLite ignores a change of journal).

CREATE TABLE CRM (
    USER_NAME TEXT COLLATE NOCASE,          -- 0: the user's name
    CRM_ID TEXT COLLATE NOCASE,             -- 1: user id typed at login (mobile number)
    STATUS TEXT COLLATE NOCASE,             -- 2: ACTIVE / INACTIVE
    PASSWORD TEXT COLLATE NOCASE,           -- 3: Argon2id hash (older rows: plain text)
    crm_ip TEXT COLLATE NOCASE,             -- 4: address of the computer of the last login
    MAC TEXT COLLATE NOCASE                 -- 5: MAC of the computer logged in from, NA when logged out
);
CREATE INDEX ix_crm_id ON CRM(CRM_ID);
CREATE INDEX ix_crm_mac ON CRM(MAC);

CREATE TABLE circle (
    circle TEXT COLLATE NOCASE,
    CBH TEXT COLLATE NOCASE,
    CBHM TEXT COLLATE NOCASE,
    EMAIL TEXT COLLATE NOCASE,
    CGM TEXT COLLATE NOCASE,
    CGM_MOBILE TEXT COLLATE NOCASE,
    CGM_EMAIL TEXT COLLATE NOCASE
);
CREATE INDEX ix_circle ON circle(circle);

CREATE TABLE ssa (
    SSA TEXT COLLATE NOCASE,
    circle TEXT COLLATE NOCASE,
    FE TEXT COLLATE NOCASE,
    FE_MOBILE TEXT COLLATE NOCASE,
    SDE_BB_MOBILE TEXT COLLATE NOCASE,
    SDE_BB_EMAIL TEXT COLLATE NOCASE,
    SDE_TX_MOBILE TEXT COLLATE NOCASE,
    SDE_TX_EMAIL TEXT COLLATE NOCASE,
    GM_MOBILE TEXT COLLATE NOCASE,
    GM_EMAIL TEXT COLLATE NOCASE
);
CREATE INDEX ix_ssa_circle ON ssa(circle);
CREATE INDEX ix_ssa_ssa ON ssa(SSA);

CREATE TABLE FE (
    circle TEXT COLLATE NOCASE,
    ssa TEXT COLLATE NOCASE,
    CLUSTER TEXT COLLATE NOCASE,
    name TEXT COLLATE NOCASE,
    mobile TEXT COLLATE NOCASE
);
CREATE INDEX ix_fe_circle_ssa ON FE(circle, ssa);
CREATE INDEX ix_fe_circle_cluster ON FE(circle, CLUSTER);
CREATE INDEX ix_fe_mobile ON FE(mobile);

CREATE TABLE domain (
    id TEXT COLLATE NOCASE,
    dm TEXT COLLATE NOCASE,
    ph TEXT COLLATE NOCASE,
    [add] TEXT COLLATE NOCASE,
    dn TEXT COLLATE NOCASE,
    circle TEXT COLLATE NOCASE
);
CREATE INDEX ix_domain_id ON domain(id);

CREATE TABLE engineer (
    Engineer TEXT COLLATE NOCASE,
    Phone TEXT COLLATE NOCASE,
    AREA TEXT COLLATE NOCASE
);
CREATE INDEX ix_engineer ON engineer(Engineer);

CREATE TABLE cdata (
    id TEXT COLLATE NOCASE,                 -- 0  customer id (broadband login)
    name TEXT COLLATE NOCASE,               -- 1
    ssa TEXT COLLATE NOCASE,                -- 2
    Mobile TEXT COLLATE NOCASE,             -- 3
    Address TEXT COLLATE NOCASE,            -- 4
    circle TEXT COLLATE NOCASE,             -- 5
    reg_date TEXT COLLATE NOCASE,           -- 6  registration date, d-mmm-yy
    BA TEXT COLLATE NOCASE,                 -- 7  billing account
    CBA TEXT COLLATE NOCASE,                -- 8
    nas_ip TEXT COLLATE NOCASE,             -- 9  SIP domain / VoIP VLAN
    [cpe type] TEXT COLLATE NOCASE,         -- 10 Wi-Fi name / Wi-Fi password
    OTC TEXT COLLATE NOCASE,                -- 11 SIP user / SIP password, or the VoIP IP
    ldap_value TEXT COLLATE NOCASE,         -- 12 number from the directory answer
    policy TEXT COLLATE NOCASE,             -- 13 bandwidth policy
    status TEXT COLLATE NOCASE,             -- 14 account status
    PAID TEXT COLLATE NOCASE,               -- 15 YES / NO
    indicator TEXT COLLATE NOCASE,          -- 16 telephone number
    ldap_mark TEXT COLLATE NOCASE,          -- 17
    PORT TEXT COLLATE NOCASE,               -- 18 MAC address, NAS IP
    EMAIL TEXT COLLATE NOCASE,              -- 19
    spare20 TEXT COLLATE NOCASE,            -- 20
    spare21 TEXT COLLATE NOCASE,            -- 21
    remarks TEXT COLLATE NOCASE,            -- 22
    spare23 TEXT COLLATE NOCASE,            -- 23
    SERVICE TEXT COLLATE NOCASE,            -- 24 FTTH / AF / MTNL / BBOWIFI
    spare25 TEXT COLLATE NOCASE,            -- 25
    AP TEXT COLLATE NOCASE,                 -- 26 access site
    phone TEXT COLLATE NOCASE,              -- 27 telephone number
    activation_date TEXT COLLATE NOCASE,    -- 28 d-mmm-yy
    CLUSTER TEXT COLLATE NOCASE             -- 29
);
CREATE INDEX ix_cdata_id ON cdata(id);
-- The duplicate-customer check compares ids with their blanks trimmed, in any case.
CREATE INDEX ix_cdata_id_trimmed ON cdata(UPPER(LTRIM(RTRIM(id))));
CREATE INDEX ix_cdata_indicator ON cdata(indicator);
CREATE INDEX ix_cdata_ba ON cdata(BA);
CREATE INDEX ix_cdata_mobile ON cdata(Mobile);
CREATE INDEX ix_cdata_otc ON cdata(OTC);
-- The status report counts customers by byte-exact status and policy, per service or per
-- circle and SSA, from these indexes alone and in their order.
CREATE INDEX ix_cdata_service_status ON cdata(SERVICE, circle, ssa, status COLLATE BINARY, policy COLLATE BINARY);
CREATE INDEX ix_cdata_account_state ON cdata(SERVICE, status COLLATE BINARY, policy COLLATE BINARY);

CREATE TABLE OLT (
    circle TEXT COLLATE NOCASE,
    SSA TEXT COLLATE NOCASE,
    SERVICE TEXT COLLATE NOCASE,
    SN TEXT COLLATE NOCASE,
    SITE TEXT COLLATE NOCASE,
    OUT_VLAN TEXT COLLATE NOCASE,
    IN_VLAN TEXT COLLATE NOCASE,
    ID TEXT COLLATE NOCASE,
    MAC TEXT COLLATE NOCASE
);
CREATE INDEX ix_olt_site_id ON OLT(SITE, ID);
CREATE INDEX ix_olt_id ON OLT(ID);
CREATE INDEX ix_olt_mac ON OLT(MAC);
CREATE INDEX ix_olt_area ON OLT(circle, SSA, SERVICE, SITE);
CREATE INDEX ix_olt_vlan ON OLT(SITE, OUT_VLAN, IN_VLAN);

CREATE TABLE VOIP (
    CIRCLE TEXT COLLATE NOCASE,
    SERVICE TEXT COLLATE NOCASE,
    BNG TEXT COLLATE NOCASE,
    IP TEXT COLLATE NOCASE,
    ID TEXT COLLATE NOCASE
);
CREATE INDEX ix_voip_id ON VOIP(ID);
CREATE INDEX ix_voip_bng ON VOIP(SERVICE, BNG, ID);
CREATE INDEX ix_voip_circle ON VOIP(CIRCLE, SERVICE, BNG);
CREATE INDEX ix_voip_ip ON VOIP(IP);

CREATE TABLE NGN (
    ngn_provider TEXT COLLATE NOCASE,
    circle TEXT COLLATE NOCASE,
    sip_domain TEXT COLLATE NOCASE,
    voip_vlan TEXT COLLATE NOCASE
);
CREATE INDEX ix_ngn ON NGN(ngn_provider, circle);

CREATE TABLE af_site (
    circle TEXT COLLATE NOCASE,
    ssa TEXT COLLATE NOCASE,
    site TEXT COLLATE NOCASE,
    status TEXT COLLATE NOCASE,
    service TEXT COLLATE NOCASE,
    ip TEXT COLLATE NOCASE,
    VLAN TEXT COLLATE NOCASE,
    [user] TEXT COLLATE NOCASE,
    LIVE TEXT COLLATE NOCASE
);
CREATE INDEX ix_af_site_site ON af_site(site);
CREATE INDEX ix_af_site_area ON af_site(circle, ssa, service, status);

CREATE TABLE complain (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,   -- 0  complaint number
    name TEXT COLLATE NOCASE,               -- 1
    mobile TEXT COLLATE NOCASE,             -- 2
    [issue date] DATETIME,                  -- 3
    description TEXT COLLATE NOCASE,        -- 4
    status TEXT COLLATE NOCASE,             -- 5  NEW / OPEN / CLOSED
    [close date] DATETIME,                  -- 6
    ssa TEXT COLLATE NOCASE,                -- 7
    fe TEXT COLLATE NOCASE,                 -- 8
    [fe mob] TEXT COLLATE NOCASE,           -- 9
    pending INTEGER,                        -- 10 hours
    address TEXT COLLATE NOCASE,            -- 11
    [user id] TEXT COLLATE NOCASE,          -- 12 customer id
    circle TEXT COLLATE NOCASE,             -- 13
    ap TEXT COLLATE NOCASE,                 -- 14
    ne TEXT COLLATE NOCASE,                 -- 15 who logged it, then who closed it
    cat TEXT COLLATE NOCASE,                -- 16
    srv TEXT COLLATE NOCASE                 -- 17 service
);
CREATE INDEX ix_complain_user_status ON complain([user id], status);
CREATE INDEX ix_complain_status_pending ON complain(status, pending);
-- The open-complaint board lists the complaints not closed, most pending first, by circle,
-- SSA or service; these indexes hold the open ones only (a small share of the table).
CREATE INDEX ix_complain_open ON complain(pending) WHERE status <> 'CLOSED';
CREATE INDEX ix_complain_open_circle ON complain(circle, pending) WHERE status <> 'CLOSED';
CREATE INDEX ix_complain_open_ssa ON complain(ssa, circle, pending) WHERE status <> 'CLOSED';
CREATE INDEX ix_complain_open_srv ON complain(srv, pending) WHERE status <> 'CLOSED';
CREATE INDEX ix_complain_open_issue ON complain([issue date]) WHERE status <> 'CLOSED';
CREATE INDEX ix_complain_issue ON complain([issue date]);
CREATE INDEX ix_complain_close ON complain([close date], ne);
-- The NOC dashboard's ageing of the open complaints per SSA and per engineer.
CREATE INDEX ix_complain_open_ssa_age ON complain(ssa, [issue date], circle) WHERE status <> 'CLOSED';
CREATE INDEX ix_complain_open_fe_age ON complain(fe, [issue date], circle, ssa) WHERE status <> 'CLOSED';

CREATE TABLE offline_user (
    id TEXT COLLATE NOCASE,
    LDR TEXT COLLATE NOCASE,
    FS TEXT COLLATE NOCASE
);
CREATE INDEX ix_offline_user_id ON offline_user(id);

CREATE TABLE BTS_FAULT (
    [FAULT ID] INTEGER PRIMARY KEY AUTOINCREMENT, -- 0 fault number
    CIRCLE TEXT COLLATE NOCASE,             -- 1
    SSA TEXT COLLATE NOCASE,                -- 2
    [SITE NAME] TEXT COLLATE NOCASE,        -- 3
    FAULT TEXT COLLATE NOCASE,              -- 4 history
    [ISSUE DATE] DATETIME,                  -- 5
    [CLOSE DATE] DATETIME,
    [DOWN TIME] INTEGER,
    STATUS TEXT COLLATE NOCASE,
    ID TEXT COLLATE NOCASE,                 -- tunnel id of the equipment
    [USER] TEXT COLLATE NOCASE
);
CREATE INDEX ix_bts_fault_status ON BTS_FAULT(STATUS);
-- The fault desk's open faults of a circle or an SSA.
CREATE INDEX ix_bts_fault_circle ON BTS_FAULT(CIRCLE, STATUS);
CREATE INDEX ix_bts_fault_ssa ON BTS_FAULT(SSA, STATUS);
-- The fault desk's grid: the open faults (all, of a circle, of an SSA) in number order
-- without the closed ones; further rows are read after the last number the grid holds.
CREATE INDEX ix_bts_fault_open ON BTS_FAULT([FAULT ID]) WHERE STATUS <> 'CLOSED';
CREATE INDEX ix_bts_fault_open_circle ON BTS_FAULT(CIRCLE, [FAULT ID]) WHERE STATUS <> 'CLOSED';
CREATE INDEX ix_bts_fault_open_ssa ON BTS_FAULT(SSA, [FAULT ID]) WHERE STATUS <> 'CLOSED';

CREATE TABLE bts (
    ID TEXT COLLATE NOCASE,                 -- 0 tunnel id
    circle TEXT COLLATE NOCASE,             -- 1
    SSA TEXT COLLATE NOCASE,                -- 2
    SSID TEXT COLLATE NOCASE,               -- 3
    BNG TEXT COLLATE NOCASE,                -- 4
    IP TEXT COLLATE NOCASE,                 -- 5
    SITE_NAME TEXT COLLATE NOCASE,          -- 6
    EQUIPMENT_TYPE TEXT COLLATE NOCASE,     -- 7
    STATUS TEXT COLLATE NOCASE,             -- 8
    ZARU_EQ TEXT COLLATE NOCASE,            -- 9
    ZARU_IP TEXT COLLATE NOCASE,            -- 10
    ZARU_PORT TEXT COLLATE NOCASE,          -- 11
    ZARU_PORT_TYPE TEXT COLLATE NOCASE,     -- 12
    LMMP TEXT COLLATE NOCASE,               -- 13
    [user] TEXT COLLATE NOCASE,             -- 14
    LIVE TEXT COLLATE NOCASE
);
CREATE INDEX ix_bts_id ON bts(ID);
CREATE INDEX ix_bts_site ON bts(SITE_NAME);
CREATE INDEX ix_bts_area ON bts(circle, SSA, STATUS);

CREATE TABLE olt_status (
    fault_id INTEGER PRIMARY KEY AUTOINCREMENT,
    Status TEXT COLLATE NOCASE,
    circle TEXT COLLATE NOCASE,
    SSA TEXT COLLATE NOCASE,
    equipment TEXT COLLATE NOCASE,
    down_time DATETIME,
    up_time DATETIME,
    rfo TEXT COLLATE NOCASE,
    on_the_part_of TEXT COLLATE NOCASE,
    IP TEXT COLLATE NOCASE
);
CREATE INDEX ix_olt_status_status ON olt_status(Status, fault_id);
-- The SLA board: its filters newest first; a day's outages by when they began (with what
-- REPEATED DOWN AP counts, with their ends for the dashboard) or ended; those still open that
-- began before a day.
CREATE INDEX ix_olt_status_circle ON olt_status(Status, circle, fault_id);
CREATE INDEX ix_olt_status_ssa ON olt_status(Status, circle, SSA, fault_id);
CREATE INDEX ix_olt_status_down ON olt_status(down_time, circle, SSA, equipment, up_time);
CREATE INDEX ix_olt_status_open ON olt_status(Status, down_time);
-- Outages that ended in a period, read from the index alone.
CREATE INDEX ix_olt_status_up ON olt_status(up_time, down_time, circle, SSA, equipment);
-- The NOC dashboard: every access point once, and the outages of one access point that reach
-- into a period (ended after its start, or still open), read from the index alone.
CREATE INDEX ix_olt_status_equipment ON olt_status(equipment, circle, SSA, up_time, down_time);

CREATE TABLE AP_RFO (
    RFO TEXT COLLATE NOCASE
);

-- The version of this schema, one row. "qvt-crm-admin upgrade" brings an older database to
-- the program's version step by step; a database newer than the program is refused.
CREATE TABLE schema_version (
    version INTEGER NOT NULL
);
INSERT INTO schema_version (version) VALUES (4);
