"use strict";
// The demo's starting state: one busy branch and one empty one, dated relative to today so that
// every screen shows current data whenever the demo is started.

const { Db, hashPassword } = require("./db");
const dates = require("./dates");
const { avatar, scene } = require("./images");

const DEMO_PASSWORD = "demo1234";

const ACCOUNTS = {
    admin: { name: "Kavita Rao", email: "admin@demo-library.example", mobile: "9800000001" },
    staff: { name: "Rohan Mehta", email: "staff@demo-library.example", mobile: "9800000002" },
    suspendedStaff: { name: "Neha Iyer", email: "neha.staff@demo-library.example", mobile: "9800000003" },
};

// name, mobile, gender, what the student's booking looks like, seat, plan id.
const STUDENTS = [
    ["Aarav Sharma", "9876500001", "male", "paid", "A3", 1],
    ["Diya Patel", "9876500002", "female", "none", null, null],
    ["Kabir Singh", "9876500003", "male", "pending_utr", "A5", 1],
    ["Ananya Gupta", "9876500004", "female", "expiring", "A17", 1],
    ["Vivaan Reddy", "9876500005", "male", "expired", "A8", 3],
    ["Ishita Verma", "9876500006", "female", "unpaid", "A18", 1],
    ["Arjun Nair", "9876500007", "male", "paid", "P2", 2],
    ["Meera Joshi", "9876500008", "female", "inactive", null, null],
    ["Rahul Kumar", "9876500009", "male", "paid", "A1", 1],
    ["Sneha Pillai", "9876500010", "female", "paid", "A2", 3],
    ["Karan Malhotra", "9876500011", "male", "pending_cash", "A6", 4],
    ["Pooja Desai", "9876500012", "female", "paid", "P1", 2],
    ["Aditya Menon", "9876500013", null, "paid", "A7", 5],
    ["Riya Kapoor", "9876500014", "female", "expiring", "A20", 3],
    ["Siddharth Rao", "9876500015", "male", "paid", "A9", 1],
    ["Tanvi Bhatt", "9876500016", "female", "paid", "P3", 2],
    ["Nikhil Jain", "9876500017", "male", "unpaid", "A10", 4],
    ["Aisha Khan", "9876500018", "female", "paid", "A11", 1],
    ["Manish Tiwari", "9876500019", "male", "expired", null, 1],
    ["Priya Nambiar", "9876500020", "female", "paid", "A12", 3],
    ["Yash Agarwal", "9876500021", "male", "pending_utr", "P4", 2],
    ["Kritika Saxena", "9876500022", "female", "paid", "A13", 1],
    ["Harsh Vardhan", "9876500023", "male", "none", null, null],
    ["Simran Kaur", "9876500024", "female", "paid", "P5", 2],
    ["Dev Chauhan", "9876500025", "male", "paid", "A14", 5],
    ["Lakshmi Iyer", "9876500026", "female", "deleted", null, null],
    ["Omkar Patil", "9876500027", "male", "deleted", null, null],
];

function seed(images) {
    const db = new Db();
    const hash = hashPassword(DEMO_PASSWORD);

    const admin = db.insert("users", {
        ...ACCOUNTS.admin, role: "admin", branch_id: 1, status: "active", permissions: [],
    });
    db.insert("users", {
        ...ACCOUNTS.staff, role: "staff", branch_id: 1, status: "active",
        permissions: ["view_students", "manage_students", "view_seats", "manage_bookings", "confirm_payments"],
    });
    db.insert("users", {
        ...ACCOUNTS.suspendedStaff, role: "staff", branch_id: 1, status: "suspended", permissions: ["view_students"],
    });

    const banner = images.define("/storage/banners/central.png",
                                 () => scene("BREVANTA DEMO LIBRARY", "CENTRAL BRANCH", "banner", 960, 320));
    // The sign-in screen crops its banner to fit, so it carries no text.
    images.define("/storage/banners/sign-in.png", () => scene("", "", "sign-in", 960, 640));
    const head = images.define("/storage/branch/head.png", () => avatar("Sunita Deshmukh"));
    db.insert("branches", {
        admin_id: admin.id, name: "Brevanta Demo Library - Central", slug: "demo-central", library_code: "DEMO01",
        address: "12 MG Road, Shivaji Nagar, Pune 411005", city: "Pune",
        description: "A quiet, air-conditioned study library with 28 seats, open from 6 AM to 11 PM.",
        head_name: "Sunita Deshmukh", head_designation: "Library Head", head_photo: head,
        google_map_url: "https://maps.example/demo-central", contact: "9800000010",
        // The program reaches the demo from this computer, so its pings count as on the library network.
        wifi_ip: "127.0.0.1, ::1", lat: 18.5308, lng: 73.8475,
        amenities: ["WiFi", "Air Conditioning", "Drinking Water", "Lockers", "Power Backup", "CCTV"],
        is_public: true, banner_image: banner, status: "active",
        upi_id: "brevanta.demo@upi-demo", payee_name: "Brevanta Demo Library", created_at: dates.instant(-400, 10),
    });
    db.insert("branches", {
        admin_id: admin.id, name: "Brevanta Demo Library - North Campus", slug: "demo-north", library_code: "DEMO02",
        address: "4 University Road, Aundh, Pune 411007", city: "Pune", description: "Opening soon.",
        head_name: null, head_designation: null, head_photo: null, google_map_url: null, contact: "9800000020",
        wifi_ip: "203.0.113.10", lat: null, lng: null, amenities: [], is_public: false, banner_image: null,
        status: "active", upi_id: null, payee_name: null, created_at: dates.instant(-30, 10),
    });

    const shiftIds = [
        db.insert("shifts", { branch_id: 1, name: "Morning", start_time: "06:00", end_time: "12:00", status: "active" }),
        db.insert("shifts", { branch_id: 1, name: "Afternoon", start_time: "12:00", end_time: "18:00", status: "active" }),
        db.insert("shifts", { branch_id: 1, name: "Evening", start_time: "18:00", end_time: "23:00", status: "active" }),
    ].map((s) => s.id);

    const planRows = [
        ["Monthly General - Full Day", null, "general", 1200, 30, 3, "active"],
        ["Monthly Premium - Full Day", null, "premium", 1800, 30, 3, "active"],
        ["Morning Shift - General", shiftIds[0], "general", 700, 30, 2, "active"],
        ["Evening Shift - General", shiftIds[2], "general", 750, 30, 2, "active"],
        ["Quarterly General - Full Day", null, "general", 3300, 90, 5, "active"],
        ["Weekend Pass (retired)", null, "general", 400, 30, 0, "inactive"],
    ];
    for (const [name, shift_id, seat_type, price, duration, grace_period, status] of planRows)
        db.insert("plans", { branch_id: 1, name, shift_id, seat_type, price, duration, grace_period, status });

    for (let n = 1; n <= 20; n++) {
        db.insert("seats", {
            branch_id: 1, seat_number: `A${n}`, floor: "Ground", section: n <= 10 ? "Hall A" : "Hall B", type: "general",
            allowed_gender: n >= 17 ? "female" : "all", status: n === 19 ? "maintenance" : "active",
        });
    }
    for (let n = 1; n <= 8; n++) {
        db.insert("seats", {
            branch_id: 1, seat_number: `P${n}`, floor: "First", section: "AC Cabins", type: "premium",
            allowed_gender: n >= 7 ? "male" : "all", status: n === 8 ? "maintenance" : "active",
        });
    }
    const seatId = (number) => db.tables.seats.find((s) => s.seat_number === number).id;

    STUDENTS.forEach(([name, mobile, gender, kind, seat, planId], index) => {
        const student = db.insert("students", {
            branch_id: 1, name, mobile, email: `${name.split(" ")[0].toLowerCase()}@mail.example`, gender,
            address: index % 3 === 0 ? `${10 + index} Lane ${index % 7 + 1}, Kothrud, Pune` : null,
            student_code: `DL${1001 + index}`, photo: null, password_hash: hash,
            status: kind === "inactive" ? "inactive" : "active", wallet_balance: [350, 500, 0, 120][index % 4],
            created_at: dates.instant(-200 + index * 5, 11), deleted_at: kind === "deleted" ? dates.instant(-3, 16) : null,
        });
        if (index % 2 === 0)
            student.photo = images.define(`/storage/students/${student.id}.png`, () => avatar(name));
        seedBookings(db, student, kind, seat ? seatId(seat) : null, planId, index);
    });

    seedShowcase(db, images, hash);
    return db;
}

function addBooking(db, student, seatId, planId, start, status, paymentStatus) {
    const plan = db.find("plans", planId);
    return db.insert("bookings", {
        branch_id: 1, student_id: student.id, seat_id: seatId, plan_id: planId, start_date: start,
        end_date: dates.addDays(start, plan.duration), status, payment_status: paymentStatus, amount: plan.price,
        created_at: new Date(dates.parseDay(start).getTime() - 3600 * 1000).toISOString(),
    });
}

function addPayment(db, student, booking, { status = "confirmed", utr = null, gateway = null, screenshot = null } = {}) {
    return db.insert("transactions", {
        branch_id: 1, student_id: student.id, type: "credit", amount: booking.amount, status, utr_number: utr,
        screenshot, reference_type: "booking", reference_id: booking.id, remarks: `Seat fee for booking #${booking.id}`,
        confirmed_by: status === "confirmed" ? (gateway ? "Razorpay" : "Kavita Rao") : null, gateway,
        created_at: booking.created_at,
    });
}

function seedBookings(db, student, kind, seatId, planId, index) {
    const utr = (n) => `41${String(7000000000 + student.id * 97 + n).padStart(10, "0")}`;
    switch (kind) {
    case "paid": {
        const plan = db.find("plans", planId);
        const start = dates.day(-((index * 7) % Math.max(1, plan.duration - 8)) - 2);
        if (index % 3 === 0) {
            // An earlier month, so the receipts tab lists more than one.
            const old = addBooking(db, student, seatId, planId, dates.addDays(start, -plan.duration), "completed", "paid");
            addPayment(db, student, old, { utr: utr(1) });
        }
        const booking = addBooking(db, student, seatId, planId, start, "active", "paid");
        addPayment(db, student, booking, index % 2 ? { gateway: "razorpay" } : { utr: utr(2) });
        break;
    }
    case "expiring": {
        const booking = addBooking(db, student, seatId, planId, dates.addDays(dates.day(3), -db.find("plans", planId).duration),
                                   "active", "paid");
        addPayment(db, student, booking, { utr: utr(3) });
        break;
    }
    case "unpaid":
        addBooking(db, student, seatId, planId, dates.day(-4), "active", "unpaid");
        break;
    case "pending_utr": {
        const booking = addBooking(db, student, seatId, planId, dates.day(-1), "pending_approval", "unpaid");
        addPayment(db, student, booking, { status: "pending", utr: utr(4), screenshot: "/storage/proofs/slip-" + student.id + ".png" });
        break;
    }
    case "pending_cash":
        addBooking(db, student, seatId, planId, dates.day(0), "pending_approval", "unpaid");
        break;
    case "expired": {
        const plan = db.find("plans", planId);
        const booking = addBooking(db, student, seatId || db.tables.seats[15].id, planId,
                                   dates.day(-plan.duration - 9), "expired", "paid");
        addPayment(db, student, booking, { utr: utr(5) });
        break;
    }
    case "inactive": {
        addBooking(db, student, db.tables.seats[3].id, 1, dates.day(-90), "cancelled", "unpaid");
        break;
    }
    default:
        break;
    }
}

// The rich history of the first demo student, and the branch's notices, ledger, gallery and the rest.
function seedShowcase(db, images, hash) {
    const aarav = db.find("students", 1);
    const kabir = db.find("students", 3);
    const yash = db.find("students", 21);
    for (const s of [kabir, yash]) {
        const tx = db.tables.transactions.find((t) => t.student_id === s.id && t.status === "pending");
        images.define(tx.screenshot, () => scene("PAYMENT SUCCESSFUL", `UTR ${tx.utr_number}`, tx.screenshot, 360, 640));
    }

    // Aarav's wallet: a confirmed recharge, a rejected one, a refund and a plan upgrade charge.
    const tx = (row) => db.insert("transactions", Object.assign({
        branch_id: 1, student_id: aarav.id, type: "credit", status: "confirmed", utr_number: null, screenshot: null,
        reference_type: "wallet_recharge", reference_id: null, remarks: null, gateway: null,
        confirmed_by: row.status === "pending" ? null : "Kavita Rao",
    }, row));
    const proof = "/storage/proofs/slip-aarav-recharge.png";
    tx({ amount: 500, utr_number: "412345678901", screenshot: proof, created_at: dates.instant(-40, 10, 5),
         remarks: "Wallet recharge" });
    images.define(proof, () => scene("PAYMENT SUCCESSFUL", "UTR 412345678901", proof, 360, 640));
    tx({ amount: 200, status: "rejected", utr_number: "412300000000", created_at: dates.instant(-25, 18),
         remarks: "UTR did not match any payment" });
    tx({ amount: 150, reference_type: "refund", created_at: dates.instant(-20, 12), remarks: "Refund for two closed days" });
    tx({ amount: 300, type: "debit", reference_type: "plan_upgrade", created_at: dates.instant(-15, 9),
         remarks: "Upgrade to a premium plan, later reverted" });
    tx({ amount: 300, reference_type: "plan_downgrade_refund", created_at: dates.instant(-14, 9),
         remarks: "Plan downgrade refund" });
    tx({ amount: 250, status: "pending", created_at: dates.instant(0, 9, 30), remarks: "Wallet recharge",
         utr_number: null });

    // Attendance: a month for everyone holding a seat, every status represented.
    const pattern = ["punched_out", "punched_out", "half_day", "punched_out", "present", "leave", "absent", "punched_out",
                     "punched_out", "half_day", "absent", "punched_out", "leave", "punched_out"];
    for (const booking of db.where("bookings", (b) => b.status === "active")) {
        const student = db.find("students", booking.student_id);
        const firstDay = db.where("bookings", (b) => b.student_id === student.id)
            .reduce((first, b) => (b.start_date < first ? b.start_date : first), booking.start_date);
        for (let offset = -30; offset <= 0; offset++) {
            const date = dates.day(offset);
            if (date < firstDay)
                continue;
            if (offset === 0 && student.id === aarav.id)
                continue; // his first ping of the day creates today's record
            const status = offset === 0 ? (student.id % 3 ? "present" : null)
                                        : pattern[(student.id * 5 - offset + 100) % pattern.length];
            if (!status || (status === "absent" && student.id % 2))
                continue; // some absences have no record at all, as on a real sheet
            const inMinute = 8 * 60 + 30 + ((student.id * 13 - offset * 7 + 200) % 60);
            const times = {
                punched_out: [inMinute, inMinute + 7 * 60 + 10], present: [inMinute, null],
                half_day: [inMinute, inMinute + 4 * 60], leave: [null, null], absent: [null, null],
            }[status];
            const clock = (m) => (m === null ? null : `${dates.pad(Math.floor(m / 60))}:${dates.pad(m % 60)}:00`);
            db.insert("attendance", {
                branch_id: 1, student_id: student.id, date, status, in_time: clock(times[0]), out_time: clock(times[1]),
                marked_by: status === "leave" || status === "absent" ? "admin" : "wifi",
            });
        }
    }

    // Notifications: Aarav's inbox holds every kind, read and unread.
    const note = (studentId, type, title, message, status, daysAgo) => db.insert("notifications", {
        student_id: studentId, type, title, message, status, created_at: dates.instant(-daysAgo, 10, 15),
    });
    note(aarav.id, "web", "Welcome", "Welcome to Brevanta Demo Library! Your seat A3 is ready.", "read", 28);
    note(aarav.id, "email", "Payment received", "We received your fee payment of ₹1200. Thank you!", "read", 20);
    note(aarav.id, "system", "Attendance", "You were marked on leave on one day last week.", "read", 6);
    note(aarav.id, "web", "Exam season", "The library stays open until midnight from next week.", "unread", 2);
    note(aarav.id, "email", "Fee reminder", "Your next fee is due at the end of the month.", "unread", 1);
    note(aarav.id, "system", "Wallet", "Your wallet recharge request of ₹250 is awaiting approval.", "unread", 0);
    for (const s of db.tables.students)
        if (s.id !== aarav.id && !s.deleted_at)
            note(s.id, "web", "Welcome", `Welcome to Brevanta Demo Library, ${s.name.split(" ")[0]}!`, s.id % 2 ? "read" : "unread", 10);

    // Notices: active with and without a period, one not started yet, one switched off.
    const notice = (title, message, startAt, endAt, isActive, daysAgo) => db.insert("notices", {
        branch_id: 1, title, message, start_at: startAt, end_at: endAt, is_active: isActive,
        created_at: dates.instant(-daysAgo, 9, 10),
    });
    notice("Maintenance", "The first-floor cabins close early on Sunday for AC maintenance.",
           dates.momentText(-1, 8), dates.momentText(5, 20), true, 1);
    notice("New cabins", "Four new AC cabins are open on the first floor. Ask at the desk to move.", null, null, true, 12);
    notice("Exam hours", "From next week the library stays open until midnight.", dates.momentText(7, 6), dates.momentText(37, 23),
           true, 2);
    notice("Holiday", "The library was closed for the festival holiday.", dates.momentText(-40, 0), dates.momentText(-38, 23),
           false, 41);
    notice("Silence please", "Keep phones on silent inside the reading halls.", null, null, true, 60);

    // Ratings and reviews.
    const reviews = [
        [1, 5, "Quiet, clean and the WiFi never drops. Best place to study in the area."],
        [7, 4, "Premium cabins are worth it. AC can get a bit cold."],
        [9, 5, null],
        [10, 4, "Friendly staff and good lighting."],
        [12, 3, "Gets crowded in the evenings; more power sockets would help."],
        [15, 5, "I cleared my exam studying here!"],
        [18, 4, "Good value for the monthly plan."],
        [22, 5, "Lockers are a big plus."],
    ];
    for (const [studentId, rating, review] of reviews) {
        const at = dates.instant(-studentId * 2, 19);
        db.insert("ratings", { branch_id: 1, student_id: studentId, rating, review, created_at: at, updated_at: at });
    }

    // Self-registrations awaiting the library, and decided ones.
    const registration = (name, mobile, status, daysAgo, withPhoto) => {
        const row = db.insert("registrations", {
            branch_id: 1, name, mobile, email: `${name.split(" ")[0].toLowerCase()}@mail.example`,
            address: "Baner, Pune", photo: null, password_hash: hash, status,
            created_at: dates.instant(-daysAgo, 14),
        });
        if (withPhoto)
            row.photo = images.define(`/storage/registrations/${row.id}.png`, () => avatar(name));
        return row;
    };
    registration("Rohit Shinde", "9876500031", "pending", 0, true);
    registration("Sakshi More", "9876500032", "pending", 1, false);
    registration("Farhan Shaikh", "9876500033", "pending", 2, false);
    registration("Gauri Kulkarni", "9876500034", "approved", 9, false);
    registration("Tejas Pawar", "9876500035", "rejected", 12, false);
    // The approved request became a student.
    const gauri = db.insert("students", {
        branch_id: 1, name: "Gauri Kulkarni", mobile: "9876500034", email: "gauri@mail.example", gender: "female",
        address: "Baner, Pune", student_code: "DL1030", photo: null, password_hash: hash,
        status: "active", wallet_balance: 0, created_at: dates.instant(-9, 15), deleted_at: null,
    });
    note(gauri.id, "web", "Welcome", "Your registration was approved. Book a seat to get started!", "unread", 9);

    // A pending seat change request.
    const arjun = db.find("students", 7);
    const arjunBooking = db.currentBooking(arjun.id);
    db.insert("shiftRequests", {
        branch_id: 1, student_id: arjun.id, booking_id: arjunBooking.id, old_seat_id: arjunBooking.seat_id,
        new_seat_id: db.tables.seats.find((s) => s.seat_number === "P6").id, requested_shift: "Full Day", status: "pending",
        created_at: dates.instant(0, 8, 45),
    });

    // The finance ledger of the last weeks, beside the fee income that payments add.
    const entry = (type, title, category, amount, daysAgo, mode, ref, notes) => db.insert("expenses", {
        branch_id: 1, type, title, category, amount, date: dates.day(-daysAgo), payment_mode: mode, reference_no: ref,
        notes, created_at: dates.instant(-daysAgo, 17),
    });
    entry("expense", "Monthly rent", "Rent", 15000, 25, "bank_transfer", "NEFT-88213", "Paid to the building owner");
    entry("expense", "Electricity bill", "Utilities", 3240.5, 18, "upi", "412987650011", null);
    entry("expense", "Internet (200 Mbps)", "Utilities", 999, 15, "upi", null, null);
    entry("expense", "Cleaning service", "Maintenance", 1500, 8, "cash", null, "Weekly deep clean");
    entry("expense", "Drinking water cans", "Supplies", 420, 3, "cash", null, null);
    entry("income", "Locker rent", "Lockers", 600, 10, "cash", null, "Six lockers for the month");
    entry("income", "Printing", "Services", 250, 4, "cash", null, null);
    for (const t of db.where("transactions", (t) => t.status === "confirmed" && t.type === "credit" &&
                                                     t.reference_type === "booking" && t.created_at > dates.instant(-30))) {
        const student = db.find("students", t.student_id);
        db.insert("expenses", {
            branch_id: 1, type: "income", title: `Seat fee: ${student.name}`, category: "Fees", amount: t.amount,
            date: t.created_at.slice(0, 10), payment_mode: t.gateway === "razorpay" ? "razorpay" : "upi",
            reference_no: t.utr_number, notes: `Booking #${t.reference_id}`, created_at: t.created_at,
        });
    }

    // The gallery.
    const photos = [["Reading Hall", "READING HALL"], ["AC Cabins", "AC CABINS"], ["Discussion corner", "DISCUSSION CORNER"],
                    ["Reception desk", "RECEPTION"], [null, "BOOK SHELF"]];
    photos.forEach(([caption, title], i) => {
        const path = images.define(`/storage/gallery/photo-${i + 1}.png`, () => scene(title, "CENTRAL BRANCH", title));
        db.insert("gallery", { branch_id: 1, image_url: path, caption, sort_order: i + 1, created_at: dates.instant(-50 + i * 6, 13) });
    });
}

module.exports = { seed, ACCOUNTS, STUDENTS, DEMO_PASSWORD };
