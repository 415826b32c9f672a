-- QVT CRM database, SQL Server form. Column order is binding where reads or inserts go by
-- position (CRM, circle, ssa, domain, engineer, cdata, complain, BTS_FAULT, bts).
-- Create the database with a case-insensitive collation (for example
-- SQL_Latin1_General_CP1_CI_AS): names and text compare without regard to case.

CREATE TABLE CRM (
    USER_NAME NVARCHAR(120),          -- 0: the user's name
    CRM_ID NVARCHAR(120),             -- 1: user id typed at login (mobile number)
    STATUS NVARCHAR(120),             -- 2: ACTIVE / INACTIVE
    PASSWORD NVARCHAR(255),           -- 3: Argon2id hash (older rows: plain text)
    crm_ip NVARCHAR(120),             -- 4: address of the computer of the last login
    MAC NVARCHAR(120)                 -- 5: MAC of the computer logged in from, NA when logged out
);
CREATE INDEX ix_crm_id ON CRM(CRM_ID);
CREATE INDEX ix_crm_mac ON CRM(MAC);

CREATE TABLE circle (
    circle NVARCHAR(120),
    CBH NVARCHAR(120),
    CBHM NVARCHAR(120),
    EMAIL NVARCHAR(255),
    CGM NVARCHAR(120),
    CGM_MOBILE NVARCHAR(120),
    CGM_EMAIL NVARCHAR(255)
);
CREATE INDEX ix_circle ON circle(circle);

CREATE TABLE ssa (
    SSA NVARCHAR(120),
    circle NVARCHAR(120),
    FE NVARCHAR(120),
    FE_MOBILE NVARCHAR(120),
    SDE_BB_MOBILE NVARCHAR(120),
    SDE_BB_EMAIL NVARCHAR(255),
    SDE_TX_MOBILE NVARCHAR(120),
    SDE_TX_EMAIL NVARCHAR(255),
    GM_MOBILE NVARCHAR(120),
    GM_EMAIL NVARCHAR(255)
);
CREATE INDEX ix_ssa_circle ON ssa(circle);
CREATE INDEX ix_ssa_ssa ON ssa(SSA);

CREATE TABLE FE (
    circle NVARCHAR(120),
    ssa NVARCHAR(120),
    CLUSTER NVARCHAR(120),
    name NVARCHAR(255),
    mobile NVARCHAR(120)
);
CREATE INDEX ix_fe_circle_ssa ON FE(circle, ssa);
CREATE INDEX ix_fe_circle_cluster ON FE(circle, CLUSTER);
CREATE INDEX ix_fe_mobile ON FE(mobile);

CREATE TABLE domain (
    id NVARCHAR(120),
    dm NVARCHAR(120),
    ph NVARCHAR(120),
    [add] NVARCHAR(MAX),
    dn NVARCHAR(120),
    circle NVARCHAR(120)
);
CREATE INDEX ix_domain_id ON domain(id);

CREATE TABLE engineer (
    Engineer NVARCHAR(120),
    Phone NVARCHAR(120),
    AREA NVARCHAR(120)
);
CREATE INDEX ix_engineer ON engineer(Engineer);

CREATE TABLE cdata (
    id NVARCHAR(120),                 -- 0  customer id (broadband login)
    name NVARCHAR(255),               -- 1
    ssa NVARCHAR(120),                -- 2
    Mobile NVARCHAR(120),             -- 3
    Address NVARCHAR(MAX),            -- 4
    circle NVARCHAR(120),             -- 5
    reg_date NVARCHAR(120),           -- 6  registration date, d-mmm-yy
    BA NVARCHAR(120),                 -- 7  billing account
    CBA NVARCHAR(120),                -- 8
    nas_ip NVARCHAR(255),             -- 9  SIP domain / VoIP VLAN
    [cpe type] NVARCHAR(255),         -- 10 Wi-Fi name / Wi-Fi password
    OTC NVARCHAR(255),                -- 11 SIP user / SIP password, or the VoIP IP
    ldap_value NVARCHAR(120),         -- 12 number from the directory answer
    policy NVARCHAR(120),             -- 13 bandwidth policy
    status NVARCHAR(120),             -- 14 account status
    PAID NVARCHAR(120),               -- 15 YES / NO
    indicator NVARCHAR(120),          -- 16 telephone number
    ldap_mark NVARCHAR(120),          -- 17
    PORT NVARCHAR(120),               -- 18 MAC address, NAS IP
    EMAIL NVARCHAR(255),              -- 19
    spare20 NVARCHAR(120),            -- 20
    spare21 NVARCHAR(120),            -- 21
    remarks NVARCHAR(255),            -- 22
    spare23 NVARCHAR(120),            -- 23
    SERVICE NVARCHAR(120),            -- 24 FTTH / AF / MTNL / BBOWIFI
    spare25 NVARCHAR(120),            -- 25
    AP NVARCHAR(120),                 -- 26 access site
    phone NVARCHAR(120),              -- 27 telephone number
    activation_date NVARCHAR(120),    -- 28 d-mmm-yy
    CLUSTER NVARCHAR(120)             -- 29
);
CREATE INDEX ix_cdata_id ON cdata(id);
CREATE INDEX ix_cdata_indicator ON cdata(indicator);
CREATE INDEX ix_cdata_ba ON cdata(BA);
CREATE INDEX ix_cdata_mobile ON cdata(Mobile);
CREATE INDEX ix_cdata_otc ON cdata(OTC);
-- The status report counts customers by status and policy, per service or per circle and SSA,
-- from these indexes alone.
CREATE INDEX ix_cdata_service_status ON cdata(SERVICE, circle, ssa, status) INCLUDE (policy);
CREATE INDEX ix_cdata_account_state ON cdata(SERVICE) INCLUDE (status, policy);

CREATE TABLE OLT (
    circle NVARCHAR(120),
    SSA NVARCHAR(120),
    SERVICE NVARCHAR(120),
    SN NVARCHAR(120),
    SITE NVARCHAR(120),
    OUT_VLAN NVARCHAR(120),
    IN_VLAN NVARCHAR(120),
    ID NVARCHAR(120),
    MAC NVARCHAR(120)
);
CREATE INDEX ix_olt_site_id ON OLT(SITE, ID);
CREATE INDEX ix_olt_id ON OLT(ID);
CREATE INDEX ix_olt_mac ON OLT(MAC);
CREATE INDEX ix_olt_area ON OLT(circle, SSA, SERVICE, SITE);
CREATE INDEX ix_olt_vlan ON OLT(SITE, OUT_VLAN, IN_VLAN);

CREATE TABLE VOIP (
    CIRCLE NVARCHAR(120),
    SERVICE NVARCHAR(120),
    BNG NVARCHAR(120),
    IP NVARCHAR(120),
    ID NVARCHAR(120)
);
CREATE INDEX ix_voip_id ON VOIP(ID);
CREATE INDEX ix_voip_bng ON VOIP(SERVICE, BNG, ID);
CREATE INDEX ix_voip_circle ON VOIP(CIRCLE, SERVICE, BNG);
CREATE INDEX ix_voip_ip ON VOIP(IP);

CREATE TABLE NGN (
    ngn_provider NVARCHAR(120),
    circle NVARCHAR(120),
    sip_domain NVARCHAR(120),
    voip_vlan NVARCHAR(120)
);
CREATE INDEX ix_ngn ON NGN(ngn_provider, circle);

CREATE TABLE af_site (
    circle NVARCHAR(120),
    ssa NVARCHAR(120),
    site NVARCHAR(120),
    status NVARCHAR(120),
    service NVARCHAR(120),
    ip NVARCHAR(120),
    VLAN NVARCHAR(120),
    [user] NVARCHAR(120),
    LIVE NVARCHAR(120)
);
CREATE INDEX ix_af_site_site ON af_site(site);
CREATE INDEX ix_af_site_area ON af_site(circle, ssa, service, status);

CREATE TABLE complain (
    ID INT IDENTITY(1,1) PRIMARY KEY,   -- 0  complaint number
    name NVARCHAR(255),               -- 1
    mobile NVARCHAR(120),             -- 2
    [issue date] DATETIME,                  -- 3
    description NVARCHAR(MAX),        -- 4
    status NVARCHAR(120),             -- 5  NEW / OPEN / CLOSED
    [close date] DATETIME,                  -- 6
    ssa NVARCHAR(120),                -- 7
    fe NVARCHAR(120),                 -- 8
    [fe mob] NVARCHAR(120),           -- 9
    pending INT,                        -- 10 hours
    address NVARCHAR(MAX),            -- 11
    [user id] NVARCHAR(120),          -- 12 customer id
    circle NVARCHAR(120),             -- 13
    ap NVARCHAR(120),                 -- 14
    ne NVARCHAR(120),                 -- 15 who logged it, then who closed it
    cat NVARCHAR(120),                -- 16
    srv NVARCHAR(120)                 -- 17 service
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
    id NVARCHAR(120),
    LDR NVARCHAR(120),
    FS NVARCHAR(120)
);
CREATE INDEX ix_offline_user_id ON offline_user(id);

CREATE TABLE BTS_FAULT (
    [FAULT ID] INT IDENTITY(1,1) PRIMARY KEY, -- 0 fault number
    CIRCLE NVARCHAR(120),             -- 1
    SSA NVARCHAR(120),                -- 2
    [SITE NAME] NVARCHAR(120),        -- 3
    FAULT NVARCHAR(MAX),              -- 4 history
    [ISSUE DATE] DATETIME,                  -- 5
    [CLOSE DATE] DATETIME,
    [DOWN TIME] INT,
    STATUS NVARCHAR(120),
    ID NVARCHAR(120),                 -- tunnel id of the equipment
    [USER] NVARCHAR(120)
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
    ID NVARCHAR(120),                 -- 0 tunnel id
    circle NVARCHAR(120),             -- 1
    SSA NVARCHAR(120),                -- 2
    SSID NVARCHAR(120),               -- 3
    BNG NVARCHAR(120),                -- 4
    IP NVARCHAR(120),                 -- 5
    SITE_NAME NVARCHAR(120),          -- 6
    EQUIPMENT_TYPE NVARCHAR(120),     -- 7
    STATUS NVARCHAR(120),             -- 8
    ZARU_EQ NVARCHAR(120),            -- 9
    ZARU_IP NVARCHAR(120),            -- 10
    ZARU_PORT NVARCHAR(120),          -- 11
    ZARU_PORT_TYPE NVARCHAR(120),     -- 12
    LMMP NVARCHAR(120),               -- 13
    [user] NVARCHAR(120),             -- 14
    LIVE NVARCHAR(120)
);
CREATE INDEX ix_bts_id ON bts(ID);
CREATE INDEX ix_bts_site ON bts(SITE_NAME);
CREATE INDEX ix_bts_area ON bts(circle, SSA, STATUS);

CREATE TABLE olt_status (
    fault_id INT IDENTITY(1,1) PRIMARY KEY,
    Status NVARCHAR(120),
    circle NVARCHAR(120),
    SSA NVARCHAR(120),
    equipment NVARCHAR(120),
    down_time DATETIME,
    up_time DATETIME,
    rfo NVARCHAR(120),
    on_the_part_of NVARCHAR(120),
    IP NVARCHAR(120)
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
    RFO NVARCHAR(120)
);

-- The version of this schema, one row. "qvt-crm-admin upgrade" brings an older database to
-- the program's version step by step; a database newer than the program is refused.
CREATE TABLE schema_version (
    version INTEGER NOT NULL
);
INSERT INTO schema_version (version) VALUES (4);
