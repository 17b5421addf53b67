-- The template of a new yearly file (OILBasic.MDB): every table of the year, empty. The program
-- copies this file to make OIL<yyyy>.MDB and never creates these tables itself.
--
-- Column text follows the database layer's conventions so that a column this script makes cannot
-- be told apart from one the program adds at an upgrade: Yes/No = BIT NOT NULL DEFAULT 0 (0/1),
-- whole numbers = SMALLINT / INTEGER with their 16- or 32-bit range checked, decimals = DOUBLE,
-- dates = DATE holding "YYYY-MM-DD", text = TEXT(n) compared without case and at most n
-- characters long. Numeric columns default to 0, text and dates to Null.
--
-- Environment, User, Oiler and PostCode are written by inserts without a column list: their
-- columns must stay in the order below. SQLite index names are per file, so every index is named
-- after its table.

-- The ledger. Code is the rowid: an explicit value (0 included) is kept, an omitted one becomes the
-- highest Code plus one. The program's writers give every new row its code from TradeCodeMark.
CREATE TABLE "Trade" (
    "Code" INTEGER PRIMARY KEY CONSTRAINT "range" CHECK ("Code" BETWEEN -2147483648 AND 2147483647),
    "Section" SMALLINT DEFAULT 0 CONSTRAINT "range" CHECK ("Section" BETWEEN -32768 AND 32767),
    "CuSection" SMALLINT DEFAULT 0 CONSTRAINT "range" CHECK ("CuSection" BETWEEN -32768 AND 32767),
    "CuCode" INTEGER DEFAULT 0 CONSTRAINT "range" CHECK ("CuCode" BETWEEN -2147483648 AND 2147483647),
    "CuComp" TEXT(50) COLLATE NOCASE CONSTRAINT "size" CHECK (length("CuComp") <= 50),
    "CuName" TEXT(50) COLLATE NOCASE CONSTRAINT "size" CHECK (length("CuName") <= 50),
    "Post" TEXT(10) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Post") <= 10),
    "CuAddr1" TEXT(100) COLLATE NOCASE CONSTRAINT "size" CHECK (length("CuAddr1") <= 100),
    "CuAddr2" TEXT(100) COLLATE NOCASE CONSTRAINT "size" CHECK (length("CuAddr2") <= 100),
    "DDD" TEXT(10) COLLATE NOCASE CONSTRAINT "size" CHECK (length("DDD") <= 10),
    "Tel_Home" TEXT(20) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Tel_Home") <= 20),
    "Tel_Home2" TEXT(14) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Tel_Home2") <= 14),
    "Tel_Home3" TEXT(14) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Tel_Home3") <= 14),
    "Tel_Home4" TEXT(14) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Tel_Home4") <= 14),
    "MapFile" TEXT(255) COLLATE NOCASE CONSTRAINT "size" CHECK (length("MapFile") <= 255),
    "DealDate" DATE,
    "DeciDate" DATE,
    "RDate" DATE,
    "Decision" SMALLINT DEFAULT 0 CONSTRAINT "range" CHECK ("Decision" BETWEEN -32768 AND 32767),
    "OCode" INTEGER DEFAULT 0 CONSTRAINT "range" CHECK ("OCode" BETWEEN -2147483648 AND 2147483647),
    "OilName" TEXT(50) COLLATE NOCASE CONSTRAINT "size" CHECK (length("OilName") <= 50),
    "Quantity" DOUBLE DEFAULT 0,
    "Cost" DOUBLE DEFAULT 0,
    "SaleUnit" INTEGER DEFAULT 0 CONSTRAINT "range" CHECK ("SaleUnit" BETWEEN -2147483648 AND 2147483647),
    "DC" INTEGER DEFAULT 0 CONSTRAINT "range" CHECK ("DC" BETWEEN -2147483648 AND 2147483647),
    "SaleAll" INTEGER DEFAULT 0 CONSTRAINT "range" CHECK ("SaleAll" BETWEEN -2147483648 AND 2147483647),
    "Collect" INTEGER DEFAULT 0 CONSTRAINT "range" CHECK ("Collect" BETWEEN -2147483648 AND 2147483647),
    "CCode" INTEGER DEFAULT 0 CONSTRAINT "range" CHECK ("CCode" BETWEEN -2147483648 AND 2147483647),
    "Charge" TEXT(50) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Charge") <= 50),
    "Reserve" BIT NOT NULL DEFAULT 0 CONSTRAINT "range" CHECK ("Reserve" IN (0,1)),
    "Tax" INTEGER DEFAULT 0 CONSTRAINT "range" CHECK ("Tax" BETWEEN -2147483648 AND 2147483647)
);
-- A counterpart's lines and balance, the daily and monthly lists, and the oil's stock movements.
CREATE INDEX "Trade_CuCode" ON "Trade" ("CuCode", "Section", "DealDate");
CREATE INDEX "Trade_Section" ON "Trade" ("Section", "DealDate");
CREATE INDEX "Trade_OCode" ON "Trade" ("OCode");
CREATE INDEX "Trade_CCode" ON "Trade" ("CCode");
-- The entry window's month list of one class, in its order without sorting.
CREATE INDEX "Trade_List" ON "Trade" ("CuSection", "DealDate", "CuComp", "Section", "Code");
-- The brief totals' sums of a class's sale lines and payments, read from these alone. Partial, so
-- they serve only statements that name the kind as a constant and cost nothing on the other kinds;
-- CuCode in them keeps one counterpart's sums as direct as through Trade_CuCode.
CREATE INDEX "Trade_SaleSums" ON "Trade" ("CuSection", "CuCode", "SaleAll", "Collect") WHERE Section = 1;
CREATE INDEX "Trade_PaymentSums" ON "Trade" ("CuSection", "CuCode", "Collect") WHERE Section = 5;
-- The pending delivery reservations by delivery date; only they are kept in it, so it costs the
-- ledger's other writes and the batch deletion next to nothing.
CREATE INDEX "Trade_Reserve" ON "Trade" ("RDate") WHERE "Reserve" = 1;
-- The highest Trade.Code ever handed out in this file (Null: none yet). A deleted row's code is not
-- given again: tax invoices and other copies of the program still name rows by it. Omitted codes
-- would come after the highest code present only, so every writer takes its code from here. The
-- customers' and staff's marks follow their tables; the triggers that keep all three marks above
-- every deleted row's codes come after the tables they watch.
CREATE TABLE "TradeCodeMark" (
    "LastCode" INTEGER CONSTRAINT "range" CHECK ("LastCode" BETWEEN -2147483648 AND 2147483647)
);
INSERT INTO "TradeCodeMark" ("LastCode") VALUES (NULL);

-- Customers and suppliers.
CREATE TABLE "Customer" (
    "Code" INTEGER NOT NULL CONSTRAINT "range" CHECK ("Code" BETWEEN -2147483648 AND 2147483647),
    "Section" SMALLINT DEFAULT 0 CONSTRAINT "range" CHECK ("Section" BETWEEN -32768 AND 32767),
    "C_Name" TEXT(50) COLLATE NOCASE CONSTRAINT "size" CHECK (length("C_Name") <= 50),
    "U_Name" TEXT(50) COLLATE NOCASE CONSTRAINT "size" CHECK (length("U_Name") <= 50),
    "sa_number" TEXT(20) COLLATE NOCASE CONSTRAINT "size" CHECK (length("sa_number") <= 20),
    "Post" TEXT(10) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Post") <= 10),
    "Addr1" TEXT(100) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Addr1") <= 100),
    "Addr2" TEXT(100) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Addr2") <= 100),
    "DDD" TEXT(10) COLLATE NOCASE CONSTRAINT "size" CHECK (length("DDD") <= 10),
    "Tel_Home" TEXT(20) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Tel_Home") <= 20),
    "Tel_Home2" TEXT(14) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Tel_Home2") <= 14),
    "Tel_Home3" TEXT(14) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Tel_Home3") <= 14),
    "Tel_Home4" TEXT(14) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Tel_Home4") <= 14),
    "BirthDay" TEXT(20) COLLATE NOCASE CONSTRAINT "size" CHECK (length("BirthDay") <= 20),
    "Regist" TEXT(20) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Regist") <= 20),
    "Lift" BIT NOT NULL DEFAULT 0 CONSTRAINT "range" CHECK ("Lift" IN (0,1)),
    "Status" BIT NOT NULL DEFAULT 0 CONSTRAINT "range" CHECK ("Status" IN (0,1)),
    "BNote" TEXT(200) COLLATE NOCASE CONSTRAINT "size" CHECK (length("BNote") <= 200),
    "MapFile" TEXT(255) COLLATE NOCASE CONSTRAINT "size" CHECK (length("MapFile") <= 255),
    "BaseNoPay" INTEGER DEFAULT 0 CONSTRAINT "range" CHECK ("BaseNoPay" BETWEEN -2147483648 AND 2147483647),
    "TotNoPay" INTEGER DEFAULT 0 CONSTRAINT "range" CHECK ("TotNoPay" BETWEEN -2147483648 AND 2147483647)
);
CREATE UNIQUE INDEX "Customer_PrimaryKey" ON "Customer" ("Code");
-- The register lists one class by name.
CREATE INDEX "Customer_Section" ON "Customer" ("Section", "C_Name");

-- Oil products.
CREATE TABLE "Oil" (
    "Code" INTEGER NOT NULL CONSTRAINT "range" CHECK ("Code" BETWEEN -2147483648 AND 2147483647),
    "Name" TEXT(50) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Name") <= 50),
    "Cost" DOUBLE DEFAULT 0,
    "Sale" DOUBLE DEFAULT 0,
    "Stock" DOUBLE DEFAULT 0,
    "Used" BIT NOT NULL DEFAULT 0 CONSTRAINT "range" CHECK ("Used" IN (0,1)),
    "Disp" BIT NOT NULL DEFAULT 0 CONSTRAINT "range" CHECK ("Disp" IN (0,1))
);
CREATE UNIQUE INDEX "Oil_PrimaryKey" ON "Oil" ("Code");

-- Delivery staff and vehicles. Bigo is left from an older layout and unused; it keeps the count of
-- columns at 12, which tells this layout from the older 11-column one.
CREATE TABLE "Charge" (
    "Code" INTEGER NOT NULL CONSTRAINT "range" CHECK ("Code" BETWEEN -2147483648 AND 2147483647),
    "Name" TEXT(50) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Name") <= 50),
    "Certificate" TEXT(20) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Certificate") <= 20),
    "Post" TEXT(10) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Post") <= 10),
    "Addr1" TEXT(100) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Addr1") <= 100),
    "DDD" TEXT(10) COLLATE NOCASE CONSTRAINT "size" CHECK (length("DDD") <= 10),
    "Tel_Home" TEXT(20) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Tel_Home") <= 20),
    "HPhone" TEXT(20) COLLATE NOCASE CONSTRAINT "size" CHECK (length("HPhone") <= 20),
    "JoinD" TEXT(30) COLLATE NOCASE CONSTRAINT "size" CHECK (length("JoinD") <= 30),
    "BNote" TEXT(200) COLLATE NOCASE CONSTRAINT "size" CHECK (length("BNote") <= 200),
    "Version" TEXT(10) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Version") <= 10),
    "Bigo" TEXT(50) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Bigo") <= 50)
);
CREATE UNIQUE INDEX "Charge_PrimaryKey" ON "Charge" ("Code");

-- The highest Customer.Code, Charge.Code and Oil.Code ever handed out in this file (Null: none yet),
-- as TradeCodeMark: last year's lines, tax invoices, staff records and the stock figures still name
-- them.
CREATE TABLE "CustomerCodeMark" (
    "LastCode" INTEGER CONSTRAINT "range" CHECK ("LastCode" BETWEEN -2147483648 AND 2147483647)
);
INSERT INTO "CustomerCodeMark" ("LastCode") VALUES (NULL);
CREATE TABLE "ChargeCodeMark" (
    "LastCode" INTEGER CONSTRAINT "range" CHECK ("LastCode" BETWEEN -2147483648 AND 2147483647)
);
INSERT INTO "ChargeCodeMark" ("LastCode") VALUES (NULL);
CREATE TABLE "OilCodeMark" (
    "LastCode" INTEGER CONSTRAINT "range" CHECK ("LastCode" BETWEEN -2147483648 AND 2147483647)
);
INSERT INTO "OilCodeMark" ("LastCode") VALUES (NULL);
-- A deleted row's codes are never handed out again, whichever program deletes it.
CREATE TRIGGER "Trade_CodeMark" AFTER DELETE ON "Trade" BEGIN UPDATE "TradeCodeMark" SET "LastCode" = OLD."Code" WHERE "LastCode" IS NULL OR "LastCode" < OLD."Code"; UPDATE "CustomerCodeMark" SET "LastCode" = OLD."CuCode" WHERE OLD."CuCode" > ifnull("LastCode", 0); UPDATE "ChargeCodeMark" SET "LastCode" = OLD."CCode" WHERE OLD."CCode" > ifnull("LastCode", 0); END;
CREATE TRIGGER "Customer_CodeMark" AFTER DELETE ON "Customer" BEGIN UPDATE "CustomerCodeMark" SET "LastCode" = OLD."Code" WHERE OLD."Code" > ifnull("LastCode", 0); END;
CREATE TRIGGER "Charge_CodeMark" AFTER DELETE ON "Charge" BEGIN UPDATE "ChargeCodeMark" SET "LastCode" = OLD."Code" WHERE OLD."Code" > ifnull("LastCode", 0); END;
CREATE TRIGGER "Trade_OilCodeMark" AFTER DELETE ON "Trade" BEGIN UPDATE "OilCodeMark" SET "LastCode" = OLD."OCode" WHERE OLD."OCode" > ifnull("LastCode", 0); END;
CREATE TRIGGER "Oil_CodeMark" AFTER DELETE ON "Oil" BEGIN UPDATE "OilCodeMark" SET "LastCode" = OLD."Code" WHERE OLD."Code" > ifnull("LastCode", 0); END;

-- Fuel dispensers.
CREATE TABLE "Oiler" (
    "Code" INTEGER NOT NULL CONSTRAINT "range" CHECK ("Code" BETWEEN -2147483648 AND 2147483647),
    "Name" TEXT(50) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Name") <= 50),
    "OilKind" TEXT(50) COLLATE NOCASE CONSTRAINT "size" CHECK (length("OilKind") <= 50),
    "Rest" INTEGER DEFAULT 0 CONSTRAINT "range" CHECK ("Rest" BETWEEN -2147483648 AND 2147483647),
    "Meter" INTEGER DEFAULT 0 CONSTRAINT "range" CHECK ("Meter" BETWEEN -2147483648 AND 2147483647),
    "EditDate" TEXT(20) COLLATE NOCASE CONSTRAINT "size" CHECK (length("EditDate") <= 20)
);
CREATE UNIQUE INDEX "Oiler_PrimaryKey" ON "Oiler" ("Code");

-- Shop options, one row; start-up writes the defaults into the empty table.
CREATE TABLE "Environment" (
    "Slip" BIT NOT NULL DEFAULT 0 CONSTRAINT "range" CHECK ("Slip" IN (0,1)),
    "Pass" BIT NOT NULL DEFAULT 0 CONSTRAINT "range" CHECK ("Pass" IN (0,1)),
    "Whole" BIT NOT NULL DEFAULT 0 CONSTRAINT "range" CHECK ("Whole" IN (0,1)),
    "SPost" TEXT(10) COLLATE NOCASE CONSTRAINT "size" CHECK (length("SPost") <= 10),
    "EPost" TEXT(10) COLLATE NOCASE CONSTRAINT "size" CHECK (length("EPost") <= 10),
    "Password" TEXT(255) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Password") <= 255)
);

-- The shop's own business record, one row.
CREATE TABLE "User" (
    "Company" TEXT(50) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Company") <= 50),
    "Name" TEXT(50) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Name") <= 50),
    "Regist" TEXT(20) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Regist") <= 20),
    "Post" TEXT(10) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Post") <= 10),
    "Addr1" TEXT(100) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Addr1") <= 100),
    "Addr2" TEXT(100) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Addr2") <= 100),
    "Conditions" TEXT(50) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Conditions") <= 50),
    "Item" TEXT(50) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Item") <= 50)
);

-- Postal codes. Shipped empty: the first start rebuilds it from dbPost.mdb. That rebuild only runs
-- while DDD is not 40 wide, so keep DDD at 60.
CREATE TABLE "PostCode" (
    "Code" TEXT(60) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Code") <= 60),
    "City" TEXT(60) COLLATE NOCASE CONSTRAINT "size" CHECK (length("City") <= 60),
    "Village" TEXT(60) COLLATE NOCASE CONSTRAINT "size" CHECK (length("Village") <= 60),
    "DDD" TEXT(60) COLLATE NOCASE CONSTRAINT "size" CHECK (length("DDD") <= 60)
);
