-- QVT CRM database, PostgreSQL form. Column order is binding where reads or inserts go by
-- position (crm, circle, ssa, domain, engineer, cdata, complain, bts_fault, bts).
-- Names are lower case (PostgreSQL folds unquoted names); text compares without regard to
-- case through the nondeterministic ICU collation qvt_ci; date-times are timestamps holding
-- the desks' wall-clock time.
CREATE COLLATION IF NOT EXISTS qvt_ci (provider = icu, locale = 'und-u-ks-level2', deterministic = false);

CREATE TABLE crm (
    user_name text COLLATE qvt_ci,          -- 0: the user's name
    crm_id text COLLATE qvt_ci,             -- 1: user id typed at login (mobile number)
    status text COLLATE qvt_ci,             -- 2: ACTIVE / INACTIVE
    password text COLLATE qvt_ci,           -- 3: Argon2id hash (older rows: plain text)
    crm_ip text COLLATE qvt_ci,             -- 4: address of the computer of the last login
    mac text COLLATE qvt_ci                 -- 5: MAC of the computer logged in from, NA when logged out
);
CREATE INDEX ix_crm_id ON crm(crm_id);
CREATE INDEX ix_crm_mac ON crm(mac);

CREATE TABLE circle (
    circle text COLLATE qvt_ci,
    cbh text COLLATE qvt_ci,
    cbhm text COLLATE qvt_ci,
    email text COLLATE qvt_ci,
    cgm text COLLATE qvt_ci,
    cgm_mobile text COLLATE qvt_ci,
    cgm_email text COLLATE qvt_ci
);
CREATE INDEX ix_circle ON circle(circle);

CREATE TABLE ssa (
    ssa text COLLATE qvt_ci,
    circle text COLLATE qvt_ci,
    fe text COLLATE qvt_ci,
    fe_mobile text COLLATE qvt_ci,
    sde_bb_mobile text COLLATE qvt_ci,
    sde_bb_email text COLLATE qvt_ci,
    sde_tx_mobile text COLLATE qvt_ci,
    sde_tx_email text COLLATE qvt_ci,
    gm_mobile text COLLATE qvt_ci,
    gm_email text COLLATE qvt_ci
);
CREATE INDEX ix_ssa_circle ON ssa(circle);
CREATE INDEX ix_ssa_ssa ON ssa(ssa);

CREATE TABLE fe (
    circle text COLLATE qvt_ci,
    ssa text COLLATE qvt_ci,
    cluster text COLLATE qvt_ci,
    name text COLLATE qvt_ci,
    mobile text COLLATE qvt_ci
);
CREATE INDEX ix_fe_circle_ssa ON fe(circle, ssa);
CREATE INDEX ix_fe_circle_cluster ON fe(circle, cluster);
CREATE INDEX ix_fe_mobile ON fe(mobile);

CREATE TABLE domain (
    id text COLLATE qvt_ci,
    dm text COLLATE qvt_ci,
    ph text COLLATE qvt_ci,
    "add" text COLLATE qvt_ci,
    dn text COLLATE qvt_ci,
    circle text COLLATE qvt_ci
);
CREATE INDEX ix_domain_id ON domain(id);

CREATE TABLE engineer (
    engineer text COLLATE qvt_ci,
    phone text COLLATE qvt_ci,
    area text COLLATE qvt_ci
);
CREATE INDEX ix_engineer ON engineer(engineer);

CREATE TABLE cdata (
    id text COLLATE qvt_ci,                 -- 0  customer id (broadband login)
    name text COLLATE qvt_ci,               -- 1
    ssa text COLLATE qvt_ci,                -- 2
    mobile text COLLATE qvt_ci,             -- 3
    address text COLLATE qvt_ci,            -- 4
    circle text COLLATE qvt_ci,             -- 5
    reg_date text COLLATE qvt_ci,           -- 6  registration date, d-mmm-yy
    ba text COLLATE qvt_ci,                 -- 7  billing account
    cba text COLLATE qvt_ci,                -- 8
    nas_ip text COLLATE qvt_ci,             -- 9  SIP domain / VoIP VLAN
    "cpe type" text COLLATE qvt_ci,         -- 10 Wi-Fi name / Wi-Fi password
    otc text COLLATE qvt_ci,                -- 11 SIP user / SIP password, or the VoIP IP
    ldap_value text COLLATE qvt_ci,         -- 12 number from the directory answer
    policy text COLLATE qvt_ci,             -- 13 bandwidth policy
    status text COLLATE qvt_ci,             -- 14 account status
    paid text COLLATE qvt_ci,               -- 15 YES / NO
    indicator text COLLATE qvt_ci,          -- 16 telephone number
    ldap_mark text COLLATE qvt_ci,          -- 17
    port text COLLATE qvt_ci,               -- 18 MAC address, NAS IP
    email text COLLATE qvt_ci,              -- 19
    spare20 text COLLATE qvt_ci,            -- 20
    spare21 text COLLATE qvt_ci,            -- 21
    remarks text COLLATE qvt_ci,            -- 22
    spare23 text COLLATE qvt_ci,            -- 23
    service text COLLATE qvt_ci,            -- 24 FTTH / AF / MTNL / BBOWIFI
    spare25 text COLLATE qvt_ci,            -- 25
    ap text COLLATE qvt_ci,                 -- 26 access site
    phone text COLLATE qvt_ci,              -- 27 telephone number
    activation_date text COLLATE qvt_ci,    -- 28 d-mmm-yy
    cluster text COLLATE qvt_ci             -- 29
);
CREATE INDEX ix_cdata_id ON cdata(id);
-- The duplicate-customer check compares ids with their blanks trimmed, in any case.
CREATE INDEX ix_cdata_id_trimmed ON cdata(UPPER(LTRIM(RTRIM(id))));
CREATE INDEX ix_cdata_indicator ON cdata(indicator);
CREATE INDEX ix_cdata_ba ON cdata(ba);
CREATE INDEX ix_cdata_mobile ON cdata(mobile);
CREATE INDEX ix_cdata_otc ON cdata(otc);
-- The status report counts customers by byte-exact status and policy, per service or per
-- circle and SSA, from these indexes alone and in their order.
CREATE INDEX ix_cdata_service_status ON cdata(service, circle, ssa, status COLLATE "C", policy COLLATE "C");
CREATE INDEX ix_cdata_account_state ON cdata(service, status COLLATE "C", policy COLLATE "C");

CREATE TABLE olt (
    circle text COLLATE qvt_ci,
    ssa text COLLATE qvt_ci,
    service text COLLATE qvt_ci,
    sn text COLLATE qvt_ci,
    site text COLLATE qvt_ci,
    out_vlan text COLLATE qvt_ci,
    in_vlan text COLLATE qvt_ci,
    id text COLLATE qvt_ci,
    mac text COLLATE qvt_ci
);
CREATE INDEX ix_olt_site_id ON olt(site, id);
CREATE INDEX ix_olt_id ON olt(id);
CREATE INDEX ix_olt_mac ON olt(mac);
CREATE INDEX ix_olt_area ON olt(circle, ssa, service, site);
CREATE INDEX ix_olt_vlan ON olt(site, out_vlan, in_vlan);

CREATE TABLE voip (
    circle text COLLATE qvt_ci,
    service text COLLATE qvt_ci,
    bng text COLLATE qvt_ci,
    ip text COLLATE qvt_ci,
    id text COLLATE qvt_ci
);
CREATE INDEX ix_voip_id ON voip(id);
CREATE INDEX ix_voip_bng ON voip(service, bng, id);
CREATE INDEX ix_voip_circle ON voip(circle, service, bng);
CREATE INDEX ix_voip_ip ON voip(ip);

CREATE TABLE ngn (
    ngn_provider text COLLATE qvt_ci,
    circle text COLLATE qvt_ci,
    sip_domain text COLLATE qvt_ci,
    voip_vlan text COLLATE qvt_ci
);
CREATE INDEX ix_ngn ON ngn(ngn_provider, circle);

CREATE TABLE af_site (
    circle text COLLATE qvt_ci,
    ssa text COLLATE qvt_ci,
    site text COLLATE qvt_ci,
    status text COLLATE qvt_ci,
    service text COLLATE qvt_ci,
    ip text COLLATE qvt_ci,
    vlan text COLLATE qvt_ci,
    "user" text COLLATE qvt_ci,
    live text COLLATE qvt_ci
);
CREATE INDEX ix_af_site_site ON af_site(site);
CREATE INDEX ix_af_site_area ON af_site(circle, ssa, service, status);

CREATE TABLE complain (
    id integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,   -- 0  complaint number
    name text COLLATE qvt_ci,               -- 1
    mobile text COLLATE qvt_ci,             -- 2
    "issue date" timestamp(0),                  -- 3
    description text COLLATE qvt_ci,        -- 4
    status text COLLATE qvt_ci,             -- 5  NEW / OPEN / CLOSED
    "close date" timestamp(0),                  -- 6
    ssa text COLLATE qvt_ci,                -- 7
    fe text COLLATE qvt_ci,                 -- 8
    "fe mob" text COLLATE qvt_ci,           -- 9
    pending integer,                        -- 10 hours
    address text COLLATE qvt_ci,            -- 11
    "user id" text COLLATE qvt_ci,          -- 12 customer id
    circle text COLLATE qvt_ci,             -- 13
    ap text COLLATE qvt_ci,                 -- 14
    ne text COLLATE qvt_ci,                 -- 15 who logged it, then who closed it
    cat text COLLATE qvt_ci,                -- 16
    srv text COLLATE qvt_ci                 -- 17 service
);
CREATE INDEX ix_complain_user_status ON complain("user id", status);
CREATE INDEX ix_complain_status_pending ON complain(status, pending);
-- The open-complaint board lists the complaints not closed, most pending first, by circle,
-- SSA or service; these indexes hold the open ones only (a small share of the table).
CREATE INDEX ix_complain_open ON complain(pending) WHERE status <> 'CLOSED';
CREATE INDEX ix_complain_open_circle ON complain(circle, pending) WHERE status <> 'CLOSED';
CREATE INDEX ix_complain_open_ssa ON complain(ssa, circle, pending) WHERE status <> 'CLOSED';
CREATE INDEX ix_complain_open_srv ON complain(srv, pending) WHERE status <> 'CLOSED';
CREATE INDEX ix_complain_open_issue ON complain("issue date") WHERE status <> 'CLOSED';
CREATE INDEX ix_complain_issue ON complain("issue date");
CREATE INDEX ix_complain_close ON complain("close date", ne);
-- The NOC dashboard's ageing of the open complaints per SSA and per engineer.
CREATE INDEX ix_complain_open_ssa_age ON complain(ssa, "issue date", circle) WHERE status <> 'CLOSED';
CREATE INDEX ix_complain_open_fe_age ON complain(fe, "issue date", circle, ssa) WHERE status <> 'CLOSED';

CREATE TABLE offline_user (
    id text COLLATE qvt_ci,
    ldr text COLLATE qvt_ci,
    fs text COLLATE qvt_ci
);
CREATE INDEX ix_offline_user_id ON offline_user(id);

CREATE TABLE bts_fault (
    "fault id" integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, -- 0 fault number
    circle text COLLATE qvt_ci,             -- 1
    ssa text COLLATE qvt_ci,                -- 2
    "site name" text COLLATE qvt_ci,        -- 3
    fault text COLLATE qvt_ci,              -- 4 history
    "issue date" timestamp(0),                  -- 5
    "close date" timestamp(0),
    "down time" integer,
    status text COLLATE qvt_ci,
    id text COLLATE qvt_ci,                 -- tunnel id of the equipment
    "user" text COLLATE qvt_ci
);
CREATE INDEX ix_bts_fault_status ON bts_fault(status);
-- The fault desk's open faults of a circle or an SSA.
CREATE INDEX ix_bts_fault_circle ON bts_fault(circle, status);
CREATE INDEX ix_bts_fault_ssa ON bts_fault(ssa, status);
-- The fault desk's grid: the open faults (all, of a circle, of an SSA) in number order
-- without the closed ones; further rows are read after the last number the grid holds.
CREATE INDEX ix_bts_fault_open ON bts_fault("fault id") WHERE status <> 'CLOSED';
CREATE INDEX ix_bts_fault_open_circle ON bts_fault(circle, "fault id") WHERE status <> 'CLOSED';
CREATE INDEX ix_bts_fault_open_ssa ON bts_fault(ssa, "fault id") WHERE status <> 'CLOSED';

CREATE TABLE bts (
    id text COLLATE qvt_ci,                 -- 0 tunnel id
    circle text COLLATE qvt_ci,             -- 1
    ssa text COLLATE qvt_ci,                -- 2
    ssid text COLLATE qvt_ci,               -- 3
    bng text COLLATE qvt_ci,                -- 4
    ip text COLLATE qvt_ci,                 -- 5
    site_name text COLLATE qvt_ci,          -- 6
    equipment_type text COLLATE qvt_ci,     -- 7
    status text COLLATE qvt_ci,             -- 8
    zaru_eq text COLLATE qvt_ci,            -- 9
    zaru_ip text COLLATE qvt_ci,            -- 10
    zaru_port text COLLATE qvt_ci,          -- 11
    zaru_port_type text COLLATE qvt_ci,     -- 12
    lmmp text COLLATE qvt_ci,               -- 13
    "user" text COLLATE qvt_ci,             -- 14
    live text COLLATE qvt_ci
);
CREATE INDEX ix_bts_id ON bts(id);
CREATE INDEX ix_bts_site ON bts(site_name);
CREATE INDEX ix_bts_area ON bts(circle, ssa, status);

CREATE TABLE olt_status (
    fault_id integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    status text COLLATE qvt_ci,
    circle text COLLATE qvt_ci,
    ssa text COLLATE qvt_ci,
    equipment text COLLATE qvt_ci,
    down_time timestamp(0),
    up_time timestamp(0),
    rfo text COLLATE qvt_ci,
    on_the_part_of text COLLATE qvt_ci,
    ip text COLLATE qvt_ci
);
CREATE INDEX ix_olt_status_status ON olt_status(status, fault_id);
-- The SLA board: its filters newest first; a day's outages by when they began (with what
-- REPEATED DOWN AP counts, with their ends for the dashboard) or ended; those still open that
-- began before a day.
CREATE INDEX ix_olt_status_circle ON olt_status(status, circle, fault_id);
CREATE INDEX ix_olt_status_ssa ON olt_status(status, circle, ssa, fault_id);
CREATE INDEX ix_olt_status_down ON olt_status(down_time, circle, ssa, equipment, up_time);
CREATE INDEX ix_olt_status_open ON olt_status(status, down_time);
-- Outages that ended in a period, read from the index alone.
CREATE INDEX ix_olt_status_up ON olt_status(up_time, down_time, circle, ssa, equipment);
-- The NOC dashboard: every access point once, and the outages of one access point that reach
-- into a period (ended after its start, or still open), read from the index alone.
CREATE INDEX ix_olt_status_equipment ON olt_status(equipment, circle, ssa, up_time, down_time);
-- The outages whose up time lies before their down time (data errors), few: counted apart.
CREATE INDEX ix_olt_status_data_error ON olt_status(down_time, up_time, circle, ssa) WHERE up_time < down_time;

CREATE TABLE ap_rfo (
    rfo text COLLATE qvt_ci
);

-- The version of this schema, one row. "qvt-crm-admin upgrade" brings an older database to
-- the program's version step by step; a database newer than the program is refused.
CREATE TABLE schema_version (
    version INTEGER NOT NULL
);
INSERT INTO schema_version (version) VALUES (4);
